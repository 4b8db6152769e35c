// The SDL host's polling and waiting. SDL reads everything the window
// system has sent each time it is pumped, and its own queue drops what does
// not fit in 65,535 events; a Wayland compositor, for its part, drops a
// client that stops reading. So an event filter moves every input event,
// as SDL reads it, into a ring of our own, and host_poll hands the ring over
// one whole event at a time while the mouse driver has room.
//
// The bound: the ring holds RING_RECORDS records (a button or key event is
// one, text one a character, moves one however many come in a row), and SDL
// is pumped only while it is less than half full, so each read of the
// window system finds room for at least RING_RECORDS / 2 of them. Should a
// read bring more, the rest goes to SDL's queue, and input keeps going
// there, in order, until that has been taken. A backlog of up to
// RING_RECORDS / 2 + 65,535 events loses nothing: 262,144 button changes
// beyond SDL's own queue, 131,072 clicks with a move before each.
#include "hosts/sdl/sdl_events.h"

#include <SDL.h>

#include <poll.h>

#include <algorithm>

#include <cstdlib>

#include "hosts/posix/posix_clock.h"
#include "hosts/posix/posix_trace.h"
#include "hosts/sdl/sdl_system.h"
#include "hosts/sdl/sdl_translate.h"
#include "hosts/sdl/sdl_video.h"
#include "platform/host.h"
#include "platform/input.h"

namespace {

// 2^19 records of 12 bytes: 6 MiB of address space, whose pages are
// touched only as deep as a backlog ever reaches.
constexpr uint32_t RING_RECORDS = uint32_t{1} << 19;

input_record* ring = nullptr;
uint32_t ring_head = 0, ring_count = 0;
// Input went to SDL's queue for want of room; what follows goes there too
// until the queue has been emptied, so nothing overtakes it.
bool overflowed = false;

// Input events the filter has taken (or sent to SDL's queue), counted so a
// poll can tell whether its last read of the window system brought any.
uint32_t events_taken = 0;

// Input comes in a flood when a poll's reads bring more than FLOOD_PER_MS
// events a millisecond since the poll or the wait before (a mouse brings
// one a millisecond at the most), and at least FLOOD_EVENTS of them; or
// FLOOD_BACKLOG_EVENTS at once, a second of the fastest mouse (a game held
// up for long finds no more than the socket holds, so its rate looks low).
// The flood is taken to last FLOOD_HOLD_NS beyond the last such poll.
constexpr int64_t FLOOD_PER_MS = 20;
constexpr uint32_t FLOOD_EVENTS = 8;
constexpr uint32_t FLOOD_BACKLOG_EVENTS = 1000;
constexpr int64_t FLOOD_HOLD_NS = 100'000'000;
int64_t last_read_ns = 0;
int64_t flood_until_ns = 0;

// SDL's wait returns only for an event in its own queue. So when the filter
// takes input into the ring, a marker of this type goes to SDL's queue,
// unless one waits there already.
uint32_t marker_type = 0;
bool marker_queued = false;

// The event types the game has no use for are never queued at all.
constexpr SDL_EventType IGNORED_EVENTS[] = {
    SDL_KEYUP,        SDL_MOUSEWHEEL,   SDL_TEXTEDITING,     SDL_TEXTEDITING_EXT, SDL_FINGERDOWN, SDL_FINGERUP,
    SDL_FINGERMOTION, SDL_MULTIGESTURE, SDL_DOLLARGESTURE,   SDL_DROPFILE,        SDL_DROPTEXT,   SDL_DROPBEGIN,
    SDL_DROPCOMPLETE, SDL_CLIPBOARDUPDATE, SDL_POLLSENTINEL,
};

int SDLCALL take_into_ring(void*, SDL_Event* event)
{
    input_record records[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    int count = records_of(*event, records, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    if (count == 0) {
        return 1; // no input: SDL's queue keeps it
    }
    events_taken++;
    // A move after a move not yet handed over takes its place, as the mouse
    // driver itself would take it: only where the pointer went counts.
    input_record* newest = ring_count > 0 ? &ring[(ring_head + ring_count - 1) % RING_RECORDS] : nullptr;
    if (!overflowed && count == 1 && records[0].kind == INPUT_MOVE && newest != nullptr && newest->kind == INPUT_MOVE) {
        *newest = records[0];
        return 0;
    }
    if (overflowed || static_cast<uint32_t>(count) > RING_RECORDS - ring_count) {
        overflowed = true;
        return 1;
    }
    for (int i = 0; i < count; i++) {
        ring[(ring_head + ring_count) % RING_RECORDS] = records[i];
        ring_count++;
    }
    if (!marker_queued) {
        // Pushed from inside the filter: SDL's locks are recursive, and the
        // marker is no input, so it passes straight into the queue.
        marker_queued = true;
        SDL_Event marker{};
        marker.type = marker_type;
        SDL_PushEvent(&marker);
    }
    return 0;
}

// One event from SDL's queue: the marker, or whatever else SDL queued.
void take(const SDL_Event& event)
{
    if (event.type == marker_type) {
        marker_queued = false;
        return;
    }
    handle_sdl_event(event);
}

bool sdl_queue_empty()
{
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0;
}

// With no video, nothing can come but a signal, which ends the process
// from its handler (sdl_main.cpp).
void sleep_to_next_second()
{
    ::poll(nullptr, 0, milliseconds_to_next_second());
}

} // namespace

bool sdl_events_open()
{
    if (ring == nullptr) {
        // malloc, not new: the pages stay untouched until a backlog fills them.
        ring = static_cast<input_record*>(std::malloc(sizeof(input_record) * RING_RECORDS));
        if (ring == nullptr) {
            return false;
        }
    }
    if (marker_type == 0) {
        marker_type = SDL_RegisterEvents(1);
    }
    for (SDL_EventType type : IGNORED_EVENTS) {
        SDL_EventState(type, SDL_IGNORE);
    }
    ring_head = ring_count = 0;
    overflowed = marker_queued = false;
    SDL_SetEventFilter(take_into_ring, nullptr);
    return true;
}

void sdl_events_close()
{
    if (ring == nullptr) {
        return;
    }
    SDL_SetEventFilter(nullptr, nullptr);
    std::free(ring);
    ring = nullptr;
    ring_head = ring_count = 0;
}

bool sdl_input_flooding()
{
    return trace_clock_ns() < flood_until_ns;
}

bool sdl_input_waiting()
{
    return ring_count > 0 || !sdl_queue_empty();
}

void host_poll()
{
    if (ring == nullptr || !sdl_video_running()) {
        return;
    }
    // Read until the window system has nothing more (on Wayland each read
    // takes at most a few kilobytes), while the ring has room: a compositor
    // drops a client whose socket it finds full.
    uint32_t first = events_taken, before = events_taken + 1;
    while (before != events_taken && ring_count < RING_RECORDS / 2 && !overflowed) {
        before = events_taken;
        SDL_PumpEvents();
    }
    int64_t now = trace_clock_ns();
    uint32_t brought = events_taken - first;
    if (brought >= FLOOD_BACKLOG_EVENTS ||
        (brought >= FLOOD_EVENTS && int64_t{brought} * 1'000'000 > FLOOD_PER_MS * (now - last_read_ns))) {
        flood_until_ns = now + FLOOD_HOLD_NS;
    }
    last_read_ns = now;
    SDL_Event event;
    while (!input_full()) {
        if (ring_count > 0) {
            input_record record = ring[ring_head];
            ring_head = (ring_head + 1) % RING_RECORDS;
            ring_count--;
            hand_over(record);
        } else if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            take(event);
        } else {
            overflowed = false;
            hand_over_waiting_key(); // the text that decides it came with it, if any
            break;
        }
    }
    draw_if_needed();
}

void host_wait()
{
    // In a flood the frame is drawn only once it is over (draw_if_needed):
    // the wait then lasts no longer than the flood is taken to.
    int64_t flood_left_ns = flood_until_ns - trace_clock_ns();
    if (flood_left_ns <= 0) {
        show_window_when_ready();
        draw_now_if_needed();
    }
    trace_wait();
    if (ring == nullptr || !sdl_video_running()) {
        sleep_to_next_second();
        return;
    }
    if (input_full() || sdl_input_waiting()) {
        return; // input is waiting already
    }
    marker_queued = false;
    SDL_Event event;
    int32_t wait_ms = milliseconds_to_next_second();
    if (flood_left_ns > 0) {
        wait_ms = std::min<int32_t>(wait_ms, static_cast<int32_t>(flood_left_ns / 1'000'000 + 1));
    }
    if (SDL_WaitEventTimeout(&event, wait_ms) == 1) {
        take(event);
    }
    last_read_ns = trace_clock_ns(); // time asleep is no time spent reading
}
