// The X11 host's polling and waiting, on its one connection. host_poll
// takes one event at a time, only while the mouse driver has room for a
// whole one, so a backlog waits in the connection and is never split or
// dropped; consecutive pointer moves already read collapse into the last.
// host_wait sleeps in poll() on the connection and the ending-signal pipe
// until input comes or the calendar clock's second turns.
#include <X11/Xlib.h>
#include <poll.h>

#include "hosts/posix/posix_clock.h"
#include "hosts/posix/posix_signals.h"
#include "hosts/posix/posix_trace.h"
#include "hosts/x11/x11_host.h"
#include "platform/host.h"
#include "platform/input.h"

namespace {

void end_if_signalled()
{
    if (ending_signal_arrived()) {
        host_exit(0); // ends the game like Esc or closing its window
    }
}

// Drops moves that later moves already read make stale: only where the
// pointer ended up counts, and every button event carries its own place.
void skip_to_last_move(XEvent& event)
{
    while (XEventsQueued(x11.display, QueuedAlready) > 0) {
        XEvent next;
        XPeekEvent(x11.display, &next);
        if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) {
            return;
        }
        XNextEvent(x11.display, &event);
    }
}

} // namespace

void host_poll()
{
    end_if_signalled();
    if (x11.display == nullptr) {
        return;
    }
    bool read = false;
    while (!input_full()) {
        if (XEventsQueued(x11.display, QueuedAlready) == 0) {
            // The connection is read once a poll, and only once what was
            // read before is handed over.
            if (read || XEventsQueued(x11.display, QueuedAfterReading) == 0) {
                break;
            }
            read = true;
        }
        XEvent event;
        XNextEvent(x11.display, &event);
        if (event.type == MotionNotify) {
            skip_to_last_move(event);
        }
        translate_event(event);
        end_if_signalled();
    }
}

void host_wait()
{
    show_window_when_ready();
    trace_wait();
    end_if_signalled();
    pollfd watched[2];
    nfds_t count = 0;
    if (x11.display != nullptr) {
        // What Xlib has read already would not wake poll(): look there
        // first. XPending also sends what is still buffered, so the server
        // is not left waiting on us.
        if (input_full() || XPending(x11.display) > 0) {
            return;
        }
        watched[count++] = pollfd{XConnectionNumber(x11.display), POLLIN, 0};
    }
    if (ending_signal_fd() >= 0) {
        watched[count++] = pollfd{ending_signal_fd(), POLLIN, 0};
    }
    // EINTR is a signal: the flag is looked at next.
    ::poll(watched, count, milliseconds_to_next_second());
    drain_ending_signal_fd();
    end_if_signalled();
}
