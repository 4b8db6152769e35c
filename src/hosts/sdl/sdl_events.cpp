// The window host's polling and waiting. host_poll hands over what SDL has
// queued and, on X11, the button events of our own connection
// (sdl_x11_pointer.cpp), one event at a time while the mouse driver has
// room, and reads more from the display only once both are empty; host_wait
// sleeps on the display's connections and the ending-signal pipe until input
// comes or the calendar clock's second turns, so an idle game costs no CPU
// and an ending signal lands at once, however much input is waiting.
#include <SDL.h>
#ifdef MINEHUNT_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

#include <poll.h>

#include <algorithm>
#include <initializer_list>
#include <unistd.h>

#include "hosts/sdl/sdl_clock.h"
#include "hosts/sdl/sdl_signals.h"
#include "hosts/sdl/sdl_system.h"
#include "hosts/sdl/sdl_trace.h"
#include "hosts/sdl/sdl_translate.h"
#include "hosts/sdl/sdl_video.h"
#include "hosts/sdl/sdl_x11_pointer.h"
#include "platform/host.h"
#include "platform/input.h"

namespace {

// Where the display's connection cannot be watched, SDL's own wait is used
// in slices this long, so an ending signal is still seen within one.
constexpr int32_t SLICE_MS = 100;

void end_if_signalled()
{
    if (ending_signal_arrived()) {
        host_exit(0); // ends the game like Esc or closing its window
    }
}

// Empties the signal pipe after a wake-up, so the next wait sleeps again.
void drain_signal_pipe()
{
    int fd = ending_signal_fd();
    char bytes[16];
    while (fd >= 0 && ::read(fd, bytes, sizeof bytes) > 0) {
    }
}

// Sleeps in poll() on the display's connections (-1: none) and the signal
// pipe for at most ms.
void sleep_on(int display_fd, int pointer_fd, int32_t ms)
{
    pollfd watched[3];
    nfds_t count = 0;
    for (int fd : {display_fd, pointer_fd, ending_signal_fd()}) {
        if (fd >= 0) {
            watched[count++] = pollfd{fd, POLLIN, 0};
        }
    }
    // EINTR is a signal: the flag is looked at next.
    ::poll(watched, count, ms);
    drain_signal_pipe();
}

bool sdl_queue_holds_events()
{
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

#ifdef MINEHUNT_X11
// The X connection behind the game's window, or nullptr when there is no
// window or it is not on X11. Asked of SDL once for each window, which is
// when the window's pointer moves to our own connection.
Display* window_display()
{
    static uint32_t known_id = 0;
    static Display* known_display = nullptr;
    uint32_t id = game_window_id();
    if (id != known_id) {
        known_id = id;
        known_display = nullptr;
        SDL_Window* window = id != 0 ? SDL_GetWindowFromID(id) : nullptr;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
            known_display = info.info.x11.display;
            x11_pointer_attach(known_display, info.info.x11.window);
        }
    }
    return known_display;
}
#endif

// One pointer event from our own connection, if there is one.
bool take_pointer_event([[maybe_unused]] bool read_connection)
{
#ifdef MINEHUNT_X11
    return x11_pointer_take_one(read_connection);
#else
    return false;
#endif
}

// SDL's own wait, in slices, for video drivers whose connection we cannot
// watch.
void wait_in_sdl(int32_t ms)
{
    SDL_Event event;
    while (ms > 0) {
        int32_t slice = std::min(ms, SLICE_MS);
        if (SDL_WaitEventTimeout(&event, slice) == 1) {
            translate_sdl_event(event);
            return;
        }
        end_if_signalled();
        ms -= slice;
    }
}

} // namespace

void host_poll()
{
    end_if_signalled();
    if (!sdl_video_running()) {
        return;
    }
#ifdef MINEHUNT_X11
    window_display();
#endif
    // While the driver has no room, nothing more is taken, not even into
    // SDL's queue: the rest waits in the display's connection, which loses
    // nothing, rather than in SDL's queue, which drops what overflows it.
    // SDL reads its connection only once its queue is empty, so the queue
    // never holds more than one read's worth; the buttons, the bulk of any
    // storm of clicks, are not in it at all on X11.
    bool read_display = false;
    SDL_Event event;
    while (!input_full()) {
        if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            // A button at a new position: its move first, the button itself
            // (still first in SDL's queue) once the driver has room again.
            if (!translate_position_first(event)) {
                SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
                translate_sdl_event(event);
            }
        } else if (!take_pointer_event(read_display)) {
            if (read_display) {
                break;
            }
            SDL_PumpEvents();
            read_display = true;
            continue;
        }
        end_if_signalled();
    }
    repaint_if_frame_skipped();
}

void host_wait()
{
    show_window_when_ready();
    trace_wait();
    end_if_signalled();
    int32_t ms = milliseconds_to_next_second();
    if (!sdl_video_running()) {
        // No event can come without SDL; sleeping to the next second keeps
        // a key wait in text mode from spinning.
        sleep_on(-1, -1, ms);
        end_if_signalled();
        return;
    }
    if (input_full() || sdl_queue_holds_events()) {
        return; // input is waiting already
    }
#ifdef MINEHUNT_X11
    if (Display* display = window_display()) {
        // What reached Xlib's queue, or SDL's through a read just now, would
        // not wake poll(): look there first. XPending also sends whatever
        // requests are still buffered, so the server is not left waiting.
        SDL_PumpEvents();
        if (sdl_queue_holds_events() || XPending(display) > 0 || x11_pointer_pending()) {
            return;
        }
        sleep_on(ConnectionNumber(display), x11_pointer_fd(), ms);
        end_if_signalled();
        return;
    }
#endif
    wait_in_sdl(ms);
}
