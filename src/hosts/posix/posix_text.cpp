// The two text channels of the desktop hosts: the console is standard
// error written raw and unbuffered, byte for byte; standard output is the
// ordinary buffered stream, flushed after every write so text appears in
// order. And the ending of a lost display, which writes past both.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "hosts/posix/posix_exit.h"
#include "platform/host.h"

void host_console_write(const char* bytes, size_t count)
{
    while (count > 0) {
        ssize_t written = ::write(STDERR_FILENO, bytes, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // nowhere to report a broken console; the text is lost
        }
        if (written == 0) {
            return; // no progress possible: give up rather than spin
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

void host_stdout_write(const char* bytes, size_t count)
{
    std::fwrite(bytes, 1, count, stdout);
    std::fflush(stdout);
}

void end_display_lost()
{
    host_console_write(DISPLAY_LOST_MESSAGE, std::strlen(DISPLAY_LOST_MESSAGE));
    _exit(DISPLAY_LOST_STATUS);
}
