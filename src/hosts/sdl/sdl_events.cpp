// The SDL host's polling and waiting. host_poll reads the window system once
// and hands the events over, one whole event at a time, while the mouse
// driver has room; what stays queued waits for the next poll. host_wait
// draws what is due and sleeps in SDL_WaitEventTimeout until an event or the
// next second.
//
// SDL reads everything the window system has sent each time it is pumped,
// and its queue drops what does not fit in 65,535 events: a backlog of
// clicks sent faster than the game takes them (the desktop suite's storms)
// reaches past that in one read. Each event in SDL's queue also takes about
// 270 bytes (room for any window system message), kept for good once used.
// So once SDL's queue holds a few thousand events, input events wait in a
// queue of the host's own, as the few fields the game reads, behind what
// SDL holds, until both have been handed over. Other events always go to
// SDL's queue, whose watchers (the renderer's) must see them.
//
// The limit: on Wayland the compositor drops a client that falls a few
// hundred kilobytes of events behind, long before either queue fills; the
// host cannot keep a backlog there from ending the game as a lost display.
#include "hosts/sdl/sdl_events.h"

#include <SDL.h>

#include <poll.h>

#include <deque>
#include <initializer_list>

#include "hosts/posix/posix_clock.h"
#include "hosts/posix/posix_trace.h"
#include "hosts/sdl/sdl_system.h"
#include "hosts/sdl/sdl_translate.h"
#include "hosts/sdl/sdl_video.h"
#include "platform/host.h"
#include "platform/input.h"

namespace {

constexpr uint32_t SDL_QUEUE_ROOM = 4096; // far more than a game's passes leave between two polls
uint32_t queued_in_sdl = 0; // what the filter let into SDL's queue and is not taken yet

// What waits in the host's queue. A storm is made of mouse events, kept as
// the few fields the translation reads (16 bytes, not SDL_Event's 56); a
// key or text event is kept whole in a queue beside it, in the same order.
struct waiting_event {
    uint32_t type;
    int32_t x, y;
    uint8_t button;
    bool whole; // the event is the next of overflow_whole
};
std::deque<waiting_event> overflow;
std::deque<SDL_Event> overflow_whole;

void keep_waiting(const SDL_Event& event)
{
    if (event.type == SDL_MOUSEMOTION) {
        overflow.push_back(waiting_event{event.type, event.motion.x, event.motion.y, 0, false});
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        overflow.push_back(waiting_event{event.type, event.button.x, event.button.y, event.button.button, false});
    } else {
        overflow.push_back(waiting_event{event.type, 0, 0, 0, true});
        overflow_whole.push_back(event);
    }
}

void take_waiting(SDL_Event* event)
{
    const waiting_event waiting = overflow.front();
    overflow.pop_front();
    if (waiting.whole) {
        *event = overflow_whole.front();
        overflow_whole.pop_front();
        return;
    }
    *event = SDL_Event{};
    event->type = waiting.type;
    if (waiting.type == SDL_MOUSEMOTION) {
        event->motion.x = waiting.x;
        event->motion.y = waiting.y;
    } else {
        event->button.button = waiting.button;
        event->button.x = waiting.x;
        event->button.y = waiting.y;
    }
}

int SDLCALL keep_sdl_queue_from_overflowing(void*, SDL_Event* event)
{
    bool input = event->type == SDL_MOUSEMOTION || event->type == SDL_MOUSEBUTTONDOWN ||
                 event->type == SDL_MOUSEBUTTONUP || event->type == SDL_KEYDOWN || event->type == SDL_TEXTINPUT;
    if (input && (!overflow.empty() || queued_in_sdl >= SDL_QUEUE_ROOM)) {
        keep_waiting(*event);
        return 0;
    }
    queued_in_sdl++;
    return 1;
}

bool take_event(SDL_Event* event)
{
    if (SDL_PeepEvents(event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        queued_in_sdl -= queued_in_sdl > 0 ? 1 : 0;
        return true;
    }
    queued_in_sdl = 0;
    if (overflow.empty()) {
        return false;
    }
    take_waiting(event);
    return true;
}

} // namespace

// The event types the game has no use for are never queued at all.
void sdl_events_open()
{
    for (SDL_EventType type : {SDL_KEYUP, SDL_MOUSEWHEEL, SDL_TEXTEDITING, SDL_TEXTEDITING_EXT, SDL_FINGERDOWN,
                               SDL_FINGERUP, SDL_FINGERMOTION, SDL_MULTIGESTURE, SDL_DOLLARGESTURE, SDL_DROPFILE,
                               SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE, SDL_CLIPBOARDUPDATE, SDL_POLLSENTINEL}) {
        SDL_EventState(type, SDL_IGNORE);
    }
    queued_in_sdl = 0;
    overflow.clear();
    overflow_whole.clear();
    SDL_SetEventFilter(keep_sdl_queue_from_overflowing, nullptr);
}

bool sdl_input_waiting()
{
    return !overflow.empty() || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void host_poll()
{
    if (!sdl_video_running()) {
        return;
    }
    SDL_PumpEvents();
    SDL_Event event;
    while (!input_full()) {
        if (!take_event(&event)) {
            hand_over_waiting_key(); // the text that decides it came with it, if any
            break;
        }
        handle_sdl_event(event);
    }
    draw_window(false);
}

void host_wait()
{
    draw_window(true);
    trace_wait();
    if (!sdl_video_running()) {
        // Nothing can come but a signal, which ends the process from its
        // handler (sdl_main.cpp).
        ::poll(nullptr, 0, milliseconds_to_next_second());
        return;
    }
    SDL_Event event;
    if (!input_full() && !sdl_input_waiting() && SDL_WaitEventTimeout(&event, milliseconds_to_next_second()) == 1) {
        queued_in_sdl -= queued_in_sdl > 0 ? 1 : 0;
        handle_sdl_event(event);
    }
}
