// What the files of the X11 host share: the one connection to the X server,
// the game's window on it, and where the picture lies in that window. The
// window's size is the one the server last reported (ConfigureNotify), so
// the layout always matches the real window, whoever resized it. The window
// side (x11_window.cpp) sets all of it but frame_held, which the present
// side sets; the others read it, and tell the window side what the server
// said of the window through the calls below.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>

#include "hosts/common/window_layout.h"

struct x11_host {
    Display* display = nullptr;
    Window window = 0;
    Window root = 0; // the screen's root window
    Visual* visual = nullptr;
    int depth = 0;
    int16_t frame_width = 640, frame_height = 480; // the adapter's frame
    row_shape shape = row_shape::tall;             // how a 350-row frame is shown
    int16_t picture_height = 480;                  // the frame as shown, rows repeated or not
    int32_t width = 0, height = 0;                 // the window, as last configured
    bool show_asked = false;                       // mapped, or asked to be
    bool viewable = false;                         // mapped and not yet unmapped
    bool frame_held = false;                       // a frame has been presented
    Atom wm_protocols = 0, wm_delete_window = 0;
};

extern x11_host x11;

// The picture's layout for the window as it is now.
window_layout current_layout();

// The window was resized or exposed: its contents must be painted again.
// The present side does it from what the server holds, or asks the
// platform for the whole frame (post_repaint) when the server holds none.
void repaint_window();

// Maps the window once a frame is held (the game's first screen is then
// complete); does nothing before that or after.
void show_window_when_ready();

// Between the window and the whole screen: through the window manager
// where there is one, by moving and resizing the window where there is none.
// A manager that left a window fullscreen is undone by hand: the window
// goes back to its place before.
void toggle_fullscreen();

// The server configured the window at this size: the layout follows it,
// and a window of a new size is painted again.
void window_configured(int32_t width, int32_t height);

// The window was mapped (true) or unmapped: whether it can be seen. Just
// mapped, with no window manager to give it the keyboard, it takes the
// input focus itself.
void window_mapped(bool mapped);

// The root window was configured (RandR resized the screen): a window made
// fullscreen by hand is resized to cover the screen as it is now.
void follow_screen_size();

// Hands one event of the window's to the platform (input.h) or acts on it
// (a new size, an exposure, closing); and, for a new window, forgets where
// the pointer was last said to be, so its first position is handed over.
void translate_event(const XEvent& event);
void forget_pointer_position();

// Writes what Xlib has buffered to the server, once every event read from
// the connection so far has been taken: writing reads what has arrived
// meanwhile, and a backlog must wait in the server, not in the game. Until
// then the requests wait, and the next poll that finds nothing read sends
// them. Used in place of XFlush wherever the game plays.
void x11_send_requests();

// Whether input waits to be taken: read and not yet handed over, or sent
// by the server and not yet read.
bool x11_input_waiting();

// Sends what frames left unsent behind a backlog of input changed, if any
// (true then): before the game waits, nothing drawn stays unsent.
bool present_catch_up();

// While only the pointer moves, frames go out at most once a pace (within
// a screen's refresh): a frame within it waits. The milliseconds until the
// pace allows the next frame, while a frame waits for it or the last one
// sent followed moves alone (the moves made until then are read together
// then); 0 or less otherwise (a frame left behind a backlog goes out at
// once).
int present_due_in_ms();

// Since the last frame went out (x11_frame_sent), whether the pointer
// moved and nothing else was handed over: such a frame may wait for the
// pace. One drawn with no input since (the game's own drawing after a
// click, the clock) goes out at once.
bool x11_only_pointer_moved();
void x11_frame_sent();

// Around a request of about `bytes` (an image): room is made for it in
// Xlib's request buffer first, so Xlib never writes a full buffer itself
// (as it would with XCB owning the queue: keeping a note of each request
// until the next round trip); one larger than the whole buffer, which Xlib
// writes at once, is made with Xlib owning the queue, which it reads
// nothing of meanwhile.
void x11_request_begin(size_t bytes);
void x11_request_end();

// Before Xlib must read the connection itself (a round trip whose errors
// its handler must see, an answer looked for in its queue): the event read
// here and not yet taken goes back to the head of Xlib's queue, and Xlib
// reads from then on. The next poll takes the reading back once Xlib's
// queue is empty.
void x11_events_to_xlib();

// One key press: the program's codes, or fullscreen, or nothing; and the
// keyboard's mapping changed, so the modifiers are looked up again.
void translate_key(const XKeyEvent& event);
void forget_keyboard_mapping();
// A key let go: a held fullscreen key toggles again at its next press.
void release_key(const XKeyEvent& event);

// Before the connection opens (it sets the environment): spares the first
// key the loading of the X locale, which the keysyms taken do not need.
void prepare_key_lookup();

// A cursor with no pixel set, for the window: the game paints its own
// arrow into the frame.
Cursor make_blank_cursor();

// Closes the window and the connection; harmless when neither is open.
void x11_shutdown();

// Another client destroyed the game's window: the game ends as when the
// display is lost, since nothing is left to play in or to close it with.
[[noreturn]] void end_window_gone();

// Sets up and frees the present side for the open window. False, with
// *why, when the window's visual cannot be drawn into.
bool present_open(const char** why);
void present_close();
