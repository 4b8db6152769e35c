// The X11 host's polling and waiting, on its one connection. host_poll
// takes one event at a time, only while the mouse driver has room for a
// whole one, so a backlog waits in the X server and is never split or
// dropped; consecutive pointer moves already read collapse into the last.
// host_wait sleeps in poll() on the connection and the ending-signal pipe
// until input comes or the calendar clock's second turns; while a frame
// after pointer moves waits for its pace (x11_present.cpp) it sleeps
// only until the frame is due, woken by nothing but a signal (or, with a
// button held, by input), so the moves made meanwhile are read together.
//
// Once the window is open the events are read here through XCB, not by
// Xlib into its own queue. Every Xlib call that reads (XFlush, XPending,
// XEventsQueued after reading, and the flush Xlib makes itself when its
// request buffer fills) goes on reading for as long as the server has more
// to send, which behind a storm of clicks is the whole backlog, and Xlib
// never gives back the memory of its queue. XCB reads one buffer (128
// events) when asked for an event it does not hold, and while it writes
// one more if events have arrived; so what the game has drawn is written
// only once every event read has been taken (or once a quarter of Xlib's
// request buffer is full, before Xlib would write it itself), and what is
// read and not yet taken is a buffer or two, however far behind the game
// falls. The writing is Xlib's own, with Xlib owning the queue for the
// moment: written while XCB owns it, Xlib would keep a note of every
// request until the next round trip. Each event is turned into an XEvent
// by Xlib's own converter for its type (the core events, the keyboard
// extension's), and an error goes to Xlib's error handling, as Xlib would
// have done on reading them; the sequence number of each is noted for
// Xlib, and a round trip is made long before the server's 16-bit numbers
// could be mistaken. Where Xlib must read (a round trip whose errors its
// handler must see, the window manager's answer while the window opens)
// the reading is handed back to it for a while (x11_events_to_xlib), and
// taken again once its queue is empty. Before sleeping, host_wait sends
// what a frame left unsent behind a backlog changed.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <poll.h>
#undef min // Xlibint.h's macros, which <chrono> cannot live with
#undef max

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hosts/posix/posix_clock.h"
#include "hosts/posix/posix_exit.h"
#include "hosts/posix/posix_signals.h"
#include "hosts/posix/posix_trace.h"
#include "hosts/x11/x11_host.h"
#include "platform/host.h"
#include "platform/input.h"

namespace {

bool reading_here = false;           // XCB owns the event queue, not Xlib
xcb_generic_event_t* held = nullptr; // read and not yet taken: the next to hand over
bool requests_waiting = false;       // drawn, and not written until what was read is taken
bool owned_for_request = false;      // Xlib owns the queue for one large request

// What was handed over since the last frame went out: pointer moves, and
// anything else (the next frame may wait for the pace, x11_host.h, only
// after moves alone); and whether a button was held at the last move.
bool moved = false;
bool other_input = false;
bool button_held = false;

// When the last wait woke for the connection, and whether a poll has read
// it since: the passes right after that reading find the connection as it
// was read, and reading it again would find nothing.
std::chrono::steady_clock::time_point woke_at{};
bool read_since_wake = false;
constexpr auto REREAD_AFTER = std::chrono::milliseconds(1);

void end_if_signalled()
{
    if (ending_signal_arrived()) {
        host_exit(0); // ends the game like Esc or closing its window
    }
}

xcb_connection_t* connection()
{
    return XGetXCBConnection(x11.display);
}

// The reading is taken from Xlib only with its queue empty (what it read
// during the start's round trips is handed over from there first), so the
// events keep the server's order.
bool take_reading()
{
    if (!reading_here && XEventsQueued(x11.display, QueuedAlready) == 0) {
        XSetEventQueueOwner(x11.display, XCBOwnsEventQueue);
        reading_here = true;
    }
    return reading_here;
}

// The next event read, reading nothing.
const xcb_generic_event_t* next_read()
{
    if (held == nullptr) {
        held = xcb_poll_for_queued_event(connection());
    }
    return held;
}

// The next event, reading one buffer of the connection if none is read.
const xcb_generic_event_t* read_next()
{
    if (held == nullptr) {
        held = xcb_poll_for_event(connection());
        if (held == nullptr && xcb_connection_has_error(connection()) != 0) {
            end_display_lost();
        }
    }
    return held;
}

// Whether anything read waits to be handed over, in Xlib's queue or here.
bool anything_read()
{
    if (!take_reading()) {
        return true; // Xlib's queue holds events
    }
    return next_read() != nullptr;
}

// Writes what Xlib has buffered, as XFlush does before it reads: with Xlib
// owning the queue for the moment, since Xlib keeps a note of every
// request it writes while XCB owns it (for errors it would then have to
// collect), freed only at the next round trip.
void flush_now()
{
    requests_waiting = false;
    if (reading_here) {
        XSetEventQueueOwner(x11.display, XlibOwnsEventQueue);
    }
    _XSend(x11.display, nullptr, 0);
    if (reading_here) {
        XSetEventQueueOwner(x11.display, XCBOwnsEventQueue);
    }
    // The server numbers what it sends by the last request it handled,
    // 16 bits of it: once 65,536 requests go out with nothing coming back,
    // the next reply cannot be told from an older one, and XCB waits for
    // it for ever. Behind a backlog what comes back is the backlog, whose
    // numbers are older still; so long before that a round trip sets the
    // count right (it reads the backlog ahead of its reply, and only a
    // storm far longer than the picture's throttling allows gets here).
    constexpr uint64_t UNANSWERED_LIMIT = 32768;
    if (reading_here && X_DPY_GET_REQUEST(x11.display) - X_DPY_GET_LAST_REQUEST_READ(x11.display) > UNANSWERED_LIMIT) {
        XSync(x11.display, False);
    }
}

// Whether Xlib's request buffer holds enough that it should be written now
// (a quarter of the 16 KB Xlib keeps): were it to fill, Xlib would write it
// itself with XCB owning the queue, and keep a note of each request in it
// until the next round trip.
bool requests_pile_up()
{
    constexpr ptrdiff_t ENOUGH = 4096;
    return x11.display->bufptr - x11.display->buffer >= ENOUGH;
}

bool is_error(const xcb_generic_event_t& wire)
{
    return wire.response_type == 0;
}

// The request the server had last handled when it sent this event or
// error, widened from its 32 bits as XCB has them by what Xlib last read.
uint64_t sequence_of(const xcb_generic_event_t& wire)
{
    uint64_t last = X_DPY_GET_LAST_REQUEST_READ(x11.display);
    if ((wire.response_type & 0x7f) == KeymapNotify) {
        return last; // carries no sequence number
    }
    uint64_t sequence = (last & ~uint64_t{0xffffffff}) | wire.full_sequence;
    if (sequence + (uint64_t{1} << 31) < last) {
        sequence += uint64_t{1} << 32; // the 32 bits wrapped
    }
    return sequence;
}

// Runs read, which hands the wire event to Xlib (its converter, its error
// handling). Xlib widens the event's 16-bit sequence number by the last one
// it has read, taking one lower as wrapped round (and saying on standard
// error that a sequence was lost when that would pass the last request).
// An event read here may be older than a reply Xlib has read since, of a
// round trip made while the event waited; for it the last one read is set
// back to the event's own while Xlib reads it, then restored.
template <class Read>
bool read_by_xlib(const xcb_generic_event_t& wire, Read read)
{
    uint64_t last = X_DPY_GET_LAST_REQUEST_READ(x11.display);
    uint64_t sequence = sequence_of(wire);
    bool older = sequence < last;
    if (older) {
        X_DPY_SET_LAST_REQUEST_READ(x11.display, sequence);
    }
    bool result = read();
    if (older) {
        X_DPY_SET_LAST_REQUEST_READ(x11.display, last);
    }
    return result;
}

// A wire event as Xlib hands it over: its converter for the type, looked
// up each time since an extension sets its own once it is first used.
// False for what Xlib would not queue (an extension's event it consumes
// itself, one nothing converts).
bool from_wire(xcb_generic_event_t& wire, XEvent& event)
{
    int type = wire.response_type & 0x7f;
    if (type == GenericEvent) {
        return false; // longer than 32 bytes, and none is selected
    }
    auto convert = XESetWireToEvent(x11.display, type, nullptr);
    XESetWireToEvent(x11.display, type, convert);
    event = XEvent{};
    return convert != nullptr &&
           read_by_xlib(wire, [&] { return convert(x11.display, &event, reinterpret_cast<xEvent*>(&wire)) != False; });
}

// Notes, as Xlib does for what it reads, the last request the server had
// handled when it sent this event or error: Xlib makes a round trip of its
// own once it counts 61,440 requests written since the last it knows of
// (so the server's 16-bit sequence numbers stay unambiguous), and with the
// events read here it would otherwise count from the last round trip.
void note_sequence(const xcb_generic_event_t& wire)
{
    uint64_t sequence = sequence_of(wire);
    if (sequence > X_DPY_GET_LAST_REQUEST_READ(x11.display) && sequence <= X_DPY_GET_REQUEST(x11.display)) {
        X_DPY_SET_LAST_REQUEST_READ(x11.display, sequence);
    }
}

// Takes the held event: into event when it is one to hand over; an error
// goes to Xlib's handling of errors (the handler set now) at once.
bool take_held(XEvent& event)
{
    xcb_generic_event_t* wire = held;
    held = nullptr;
    note_sequence(*wire);
    bool taken = false;
    if (is_error(*wire)) {
        read_by_xlib(*wire, [&] {
            _XError(x11.display, reinterpret_cast<xError*>(wire));
            return true;
        });
    } else {
        taken = from_wire(*wire, event);
    }
    std::free(wire);
    return taken;
}

// Drops moves that later moves already read make stale: only where the
// pointer ended up counts, and every button event carries its own place.
void skip_to_last_move(XEvent& event)
{
    if (!reading_here) {
        while (XEventsQueued(x11.display, QueuedAlready) > 0) {
            XEvent next;
            XPeekEvent(x11.display, &next);
            if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) {
                return;
            }
            XNextEvent(x11.display, &event);
        }
        return;
    }
    for (const xcb_generic_event_t* next = next_read(); next != nullptr; next = next_read()) {
        // A motion event on the wire: its type, then the window at byte 12.
        if ((next->response_type & 0x7f) != MotionNotify ||
            reinterpret_cast<const xcb_motion_notify_event_t*>(next)->event != event.xmotion.window) {
            return;
        }
        XEvent later;
        if (take_held(later)) {
            event = later;
        }
    }
}

// The next event taken, from Xlib's queue or from what was read here.
bool take_next(XEvent& event)
{
    if (!reading_here) {
        XNextEvent(x11.display, &event);
        return true;
    }
    return take_held(event);
}

} // namespace

void x11_send_requests()
{
    if (x11.display == nullptr) {
        return;
    }
    if (anything_read() && !requests_pile_up()) {
        requests_waiting = true;
        return;
    }
    flush_now();
}

bool x11_input_waiting()
{
    if (x11.display == nullptr) {
        return false;
    }
    if (anything_read()) {
        return true;
    }
    pollfd connection_fd{XConnectionNumber(x11.display), POLLIN, 0};
    return ::poll(&connection_fd, 1, 0) > 0;
}

void x11_request_begin(size_t bytes)
{
    Display* display = x11.display;
    if (display == nullptr || display->bufmax <= display->buffer) {
        return;
    }
    constexpr size_t HEADER = 64; // the request's own fields, and a margin
    if (static_cast<size_t>(display->bufmax - display->bufptr) < bytes + HEADER) {
        flush_now();
    }
    if (reading_here && static_cast<size_t>(display->bufmax - display->bufptr) < bytes + HEADER) {
        // Larger than the whole buffer: Xlib writes it at once, after its
        // header, and with XCB owning the queue it would keep a note of it.
        XSetEventQueueOwner(display, XlibOwnsEventQueue);
        owned_for_request = true;
    }
}

void x11_request_end()
{
    if (owned_for_request) {
        XSetEventQueueOwner(x11.display, XCBOwnsEventQueue);
        owned_for_request = false;
    }
}

void x11_events_to_xlib()
{
    if (x11.display == nullptr || !reading_here) {
        return;
    }
    XSetEventQueueOwner(x11.display, XlibOwnsEventQueue);
    reading_here = false;
    // Xlib's queue is empty while the reading is here: the event held goes
    // back to its head, before what XCB still holds and Xlib reads next.
    XEvent event;
    if (held != nullptr && take_held(event)) {
        XPutBackEvent(x11.display, &event);
    }
}

void host_poll()
{
    end_if_signalled();
    if (x11.display == nullptr) {
        return;
    }
    bool read = false;
    while (!input_full()) {
        if (!anything_read()) {
            // The connection is read once a poll, and only once what was
            // read before is handed over; what was drawn meanwhile goes
            // out first, now that nothing read is left.
            if (read) {
                break;
            }
            read = true;
            if (requests_waiting) {
                flush_now();
                if (anything_read()) {
                    continue; // writing read what had arrived
                }
            }
            if (read_since_wake && std::chrono::steady_clock::now() - woke_at < REREAD_AFTER) {
                break; // read moments ago, right after the wait woke for it
            }
            read_since_wake = true;
            if (read_next() == nullptr) {
                break;
            }
        }
        XEvent event;
        if (take_next(event)) {
            if (event.type == MotionNotify) {
                skip_to_last_move(event);
                moved = true;
                constexpr unsigned int BUTTONS = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
                button_held = (event.xmotion.state & BUTTONS) != 0;
            } else {
                other_input = true;
            }
            translate_event(event);
        }
        end_if_signalled();
    }
}

namespace {

// The connection has something to read (a wait just found it so): the
// next poll reads it.
void note_woken()
{
    woke_at = std::chrono::steady_clock::now();
    read_since_wake = false;
}

// Sleeps in poll() on these descriptors for at most timeout_ms (EINTR is a
// signal: its flag is looked at next); the ending-signal pipe is drained
// if it woke. Whether the connection has something to read.
bool sleep_on(pollfd* watched, nfds_t count, int timeout_ms)
{
    bool readable = false;
    if (::poll(watched, count, timeout_ms) > 0) {
        for (nfds_t i = 0; i < count; i++) {
            if ((watched[i].revents & POLLIN) == 0) {
                continue;
            }
            if (watched[i].fd == ending_signal_fd()) {
                drain_ending_signal_fd();
            } else {
                readable = true;
            }
        }
    }
    return readable;
}

// Sleeps, while the pointer moves and the pace allows no frame, until it
// does: not woken by pointer moves then, which the next poll takes
// together, unless a button is held, whose release must not wait (a press
// or a key waits the pace at most). False when input came meanwhile: a
// frame is due by then, and goes out with what that input changes.
bool sleep_until_frame_due()
{
    int due_ms = present_due_in_ms();
    if (due_ms <= 0 || x11.display == nullptr || input_full() || anything_read()) {
        return true;
    }
    flush_now();
    if (anything_read()) {
        return false;
    }
    pollfd watched[2];
    nfds_t count = 0;
    if (ending_signal_fd() >= 0) {
        watched[count++] = pollfd{ending_signal_fd(), POLLIN, 0};
    }
    if (button_held) {
        watched[count++] = pollfd{XConnectionNumber(x11.display), POLLIN, 0};
    }
    bool input = sleep_on(watched, count, due_ms);
    end_if_signalled();
    if (!input && !button_held) {
        pollfd connection_fd{XConnectionNumber(x11.display), POLLIN, 0};
        input = ::poll(&connection_fd, 1, 0) > 0;
    }
    if (input) {
        note_woken();
    }
    return !input;
}

} // namespace

void x11_frame_sent()
{
    moved = false;
    other_input = false;
}

bool x11_only_pointer_moved()
{
    return moved && !other_input;
}

void host_wait()
{
    show_window_when_ready();
    end_if_signalled();
    if (!sleep_until_frame_due()) {
        return; // the frame waits on: the next poll takes what came
    }
    bool sent = present_catch_up(); // a frame left unsent goes out before the game sleeps
    trace_wait();
    pollfd watched[2];
    nfds_t count = 0;
    if (x11.display != nullptr) {
        // What was read already would not wake poll(): look there first.
        // What is still buffered goes out, so the server is not left
        // waiting on us; writing may itself read what has arrived.
        if (input_full() || anything_read()) {
            if (sent) {
                // Writing the frame read what had come: as after a wake.
                woke_at = std::chrono::steady_clock::now();
                read_since_wake = true;
            }
            return;
        }
        flush_now();
        if (anything_read()) {
            return;
        }
        watched[count++] = pollfd{XConnectionNumber(x11.display), POLLIN, 0};
    }
    if (ending_signal_fd() >= 0) {
        watched[count++] = pollfd{ending_signal_fd(), POLLIN, 0};
    }
    if (sleep_on(watched, count, milliseconds_to_next_second())) {
        note_woken();
    }
    end_if_signalled();
}
