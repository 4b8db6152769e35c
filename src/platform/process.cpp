// Ending the program: the host decides how (a real process exits; the
// scripted host unwinds back to the test that ran the program). And the
// standard streams a process may have been started without.
#include "platform/process.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "platform/host.h"

void program_exit(int status)
{
    host_exit(status);
}

void standard_streams_fill()
{
#ifndef _WIN32
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free number is fd itself, since the ones below it are
        // open by now; the dup2 only guards against a surprise.
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
#endif
}
