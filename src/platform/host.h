// The narrow seam between the platform layer and whatever shows the game.
// A host (the SDL window, the scripted test host, later a browser page) is
// picked when linking: it defines every host_* function below and nothing
// else of the platform calls into it. The host sees only the indexed frame,
// the palette and the pointer; it hands input back through input.h.
#pragma once

#include <cstddef>
#include <cstdint>

// Which display adapter the host offers; decides the graphics mode.
enum host_adapter : int16_t {
    HOST_ADAPTER_NONE = 0,
    HOST_ADAPTER_EGA = 1, // 640 x 350
    HOST_ADAPTER_VGA = 2, // 640 x 480
};

// True when a pointing device is there to be read. Asked once, by the mouse
// driver's reset, before graphics starts.
bool host_pointer_present();

// Brings up the host's display machinery without showing anything. False
// when the host cannot draw at all; *why then says what went wrong.
bool host_video_init(const char** why);

// Opens the display for the adapter it offers and returns that adapter, or
// HOST_ADAPTER_NONE with *why saying what went wrong.
host_adapter host_video_open(const char** why);

// Takes the display away again (back to "text mode").
void host_video_close();

// Shows one frame: width x height palette indexes (pointer already painted
// in) and the 16 colours as 0xRRGGBB.
void host_present(const uint8_t* pixels, int16_t width, int16_t height, const uint32_t* palette);

// Hands every input event that has arrived to input.h; never blocks.
void host_poll();

// Blocks until an input event arrives or the clock's second changes,
// whichever comes first, then returns (the caller polls).
void host_wait();

// The calendar clock: whole seconds since the start of 1970.
int64_t host_clock_seconds();

// The two text channels: the console (raw bytes, unbuffered) and standard
// output (the ordinary, redirectable stream).
void host_console_write(const char* bytes, size_t count);
void host_stdout_write(const char* bytes, size_t count);

// Ends the program with this exit status.
[[noreturn]] void host_exit(int status);
