// The seam between the platform layer and whatever shows the game: a window,
// a browser page, a test. A host is picked when linking; it defines every
// host_* function below, hands input back through input.h, and sees nothing
// of the program but the indexed frame, its palette and these calls.
//
// How the platform calls a host, in order:
//
//   1. Start-up, before the display opens. host_pointer_present is asked
//      once, by the mouse driver's reset; host_video_init once, when the
//      graphics library registers its driver. Text may be written (and the
//      program may end through host_exit) at any moment, before the display
//      opens as well as after it closes.
//   2. host_video_open once, when graphics mode is entered: the host
//      allocates everything it will need for the rest of the run (frame
//      copies, conversion surfaces, queues) and says which adapter it
//      offers. Nothing is shown yet.
//   3. The game runs. One platform file (pump.cpp) calls host_poll and
//      host_wait, and presents right after each poll:
//        - host_poll at every key test and after every wait;
//        - host_present after each of those polls when the picture changed,
//          with the boxes that changed; the first present of a mode, and the
//          first after post_repaint, covers the whole frame;
//        - host_wait only when there is nothing new: no pointer event and
//          no key queued, and nothing drawn since the last present (or, in
//          the blocking key read, no key). Waiting is what keeps an idle
//          game at no CPU; a host must not spin in it.
//      host_awaiting_key(true) just before the blocking key read first
//      waits, host_awaiting_key(false) when it has its key.
//      host_pointer_range whenever the mouse driver's ranges change.
//   4. host_video_close when graphics mode is left, then text, then
//      host_exit or a return from the program's entry routine.
//
// Everything runs on one thread. host_poll and host_wait may end the program
// from inside (host_exit from a close event or a signal); no other call does.
// No call may allocate once the display is open: a host that cannot have
// what it needs says so from host_video_open.
#pragma once

#include <cstddef>
#include <cstdint>

// Which display adapter the host offers; decides the graphics mode.
enum host_adapter : int16_t {
    HOST_ADAPTER_NONE = 0,
    HOST_ADAPTER_EGA = 1, // 640 x 350
    HOST_ADAPTER_VGA = 2, // 640 x 480
};

// A box of frame pixels: x0 <= x < x1, y0 <= y < y1.
struct host_box {
    int16_t x0, y0, x1, y1;
};

// One frame to show. pixels holds width x height palette indexes (0 to 15),
// row by row, with the pointer already painted in; palette the 16 colours as
// 0xRRGGBB. The boxes say where this frame differs from the previous one
// presented; every pixel outside them is as it was. They may overlap. A
// host that lost what it showed (a new window surface) may draw the whole
// frame instead: all of pixels is valid at every present.
struct host_frame {
    const uint8_t* pixels;
    int16_t width, height;
    const uint32_t* palette;
    const host_box* changed;
    int16_t changed_count;
};

// True when a pointing device is there to be read. Never blocks.
bool host_pointer_present();

// Brings up the host's display machinery without showing anything. False
// when the host cannot draw at all; *why then says what went wrong.
bool host_video_init(const char** why);

// Opens the display and returns the adapter it offers, or HOST_ADAPTER_NONE
// with *why saying what went wrong (the program then ends with the graphics
// message). A host may show its window here or, better, with the first
// present, so that a start refused at once never flashes a window.
host_adapter host_video_open(const char** why);

// Takes the display away again (back to "text mode"). Harmless when closed.
void host_video_close();

// Shows one frame; see host_frame. Never blocks for input.
void host_present(const host_frame& frame);

// Hands every input event that has arrived to input.h, in arrival order;
// never blocks. Before taking each event from its own queue (the window
// system's) the host asks input_full(); while it is true, the host takes no
// more and returns, leaving the rest where it waits for a later poll. An
// event taken is handed over whole: its move and its button change, both.
// Nothing is split, held back in the host or put back.
void host_poll();

// Blocks until an input event arrives or the clock's second changes,
// whichever comes first, then returns; the caller polls next. May hand over
// the event that woke it. Returns at once when input is already waiting.
void host_wait();

// Whether the program is blocked in its key read, waiting for the key that
// starts a new game or ends the program. A window says so in its title.
void host_awaiting_key(bool awaiting);

// The rectangle the pointer is held in (inclusive ends, frame pixels): the
// board, once start-up has confined it. A host may use it to lay out the
// picture; most need nothing from it.
void host_pointer_range(int16_t x_min, int16_t y_min, int16_t x_max, int16_t y_max);

// The calendar clock: whole seconds since the start of 1970.
int64_t host_clock_seconds();

// The two text channels: the console (raw bytes, unbuffered) and standard
// output (the ordinary, redirectable stream).
void host_console_write(const char* bytes, size_t count);
void host_stdout_write(const char* bytes, size_t count);

// Ends the program with this exit status, closing the display first.
[[noreturn]] void host_exit(int status);
