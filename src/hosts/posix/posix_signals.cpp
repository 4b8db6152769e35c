// The ending signals behind posix_signals.h. The handlers do only what is
// safe inside a signal handler: set a flag, write a byte to a pipe, arm a
// timer, end the process.
#include "hosts/posix/posix_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Time the host has to end the game in its own way after a signal: time
// enough to close the display and leave, short enough that the whole
// ending stays well under a second.
constexpr suseconds_t WATCHDOG_MICROSECONDS = 500000;

volatile sig_atomic_t signal_arrived = 0;
int pipe_ends[2] = {-1, -1};

extern "C" void end_now(int)
{
    _exit(0); // the status of an ending signal, as if the host had got there
}

extern "C" void note_ending_signal(int)
{
    int saved = errno;
    if (signal_arrived == 0) {
        signal_arrived = 1;
        itimerval watchdog{};
        watchdog.it_value.tv_usec = WATCHDOG_MICROSECONDS;
        setitimer(ITIMER_REAL, &watchdog, nullptr);
    }
    if (pipe_ends[1] >= 0) {
        char byte = 1;
        // A full pipe already says everything this byte would.
        [[maybe_unused]] ssize_t written = ::write(pipe_ends[1], &byte, 1);
    }
    errno = saved;
}

void install(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Reads and writes elsewhere carry on; poll still returns early, which
    // is all the wait needs.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

void catch_ending_signals(signal_ending how)
{
    // A handler that ends the process itself needs no pipe to wake a wait
    // and no watchdog behind it.
    if (how == signal_ending::noted && pipe_ends[0] < 0) {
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
    if (how == signal_ending::noted) {
        install(SIGALRM, end_now);
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction before {};
        // A signal ignored when we started (nohup, a background job) stays
        // ignored, as the default handling would have kept it.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
            continue;
        }
        install(signal, how == signal_ending::at_once ? end_now : note_ending_signal);
    }
    // A display connection that breaks must reach its host as an error,
    // not end the process with SIGPIPE before the host can say so.
    ::signal(SIGPIPE, SIG_IGN);
}

bool ending_signal_arrived()
{
    return signal_arrived != 0;
}

int ending_signal_fd()
{
    return pipe_ends[0];
}

void drain_ending_signal_fd()
{
    char bytes[16];
    while (pipe_ends[0] >= 0 && ::read(pipe_ends[0], bytes, sizeof bytes) > 0) {
    }
}
