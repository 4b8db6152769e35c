// The standard streams a POSIX process may have been started without,
// opened onto the null device.
#include "hosts/posix/posix_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void standard_streams_fill()
{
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
}
