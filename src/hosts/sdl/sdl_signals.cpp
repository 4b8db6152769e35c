// Ending signals for the window host. The handler does what is safe inside
// a signal handler and nothing more: it sets a flag and writes a byte to a
// pipe. host_poll looks at the flag before every event, host_wait sleeps on
// the pipe beside the display's connection, and either ends the program.
#include "hosts/sdl/sdl_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace {

volatile sig_atomic_t signal_arrived = 0;
int pipe_ends[2] = {-1, -1};

extern "C" void note_ending_signal(int)
{
    int saved = errno;
    signal_arrived = 1;
    if (pipe_ends[1] >= 0) {
        char byte = 1;
        // A full pipe already says everything this byte would.
        [[maybe_unused]] ssize_t written = ::write(pipe_ends[1], &byte, 1);
    }
    errno = saved;
}

} // namespace

void catch_ending_signals()
{
    if (pipe_ends[0] < 0) {
        // Both ends non-blocking (a full pipe never stalls the handler, an
        // empty one never stalls the drain) and closed across exec.
        if (::pipe(pipe_ends) != 0) {
            pipe_ends[0] = pipe_ends[1] = -1;
        }
        for (int fd : pipe_ends) {
            if (fd >= 0) {
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            }
        }
    }
    struct sigaction action {};
    action.sa_handler = note_ending_signal;
    sigemptyset(&action.sa_mask);
    // Writes and reads elsewhere carry on; poll and nanosleep still return
    // early, which is all the wait needs.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction before {};
        // A signal ignored when we started (nohup, a background job) stays
        // ignored, as the default handling would have kept it.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &action, nullptr);
    }
}

bool ending_signal_arrived()
{
    return signal_arrived != 0;
}

int ending_signal_fd()
{
    return pipe_ends[0];
}
