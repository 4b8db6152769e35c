// What the files of the X11 host share: the one connection to the X server,
// the game's window on it, and where the picture lies in that window. The
// window's size is the one the server last reported (ConfigureNotify), so
// the layout always matches the real window, whoever resized it.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

// Where the picture goes in the window: each picture pixel a scale x scale
// block, its top left corner at (left, top), in a window of width x height.
struct picture_layout {
    int32_t scale;
    int32_t left, top;
    int32_t width, height;
};

struct x11_host {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    int16_t frame_width = 640, frame_height = 480; // the adapter's frame
    int16_t picture_height = 480;                  // the frame as shown, rows repeated or not
    int32_t width = 0, height = 0;                 // the window, as last configured
    bool show_asked = false;                       // mapped, or asked to be
    bool viewable = false;                         // mapped and not yet unmapped
    bool frame_held = false;                       // a frame has been presented
    Atom wm_protocols = 0, wm_delete_window = 0;
};

extern x11_host x11;

// The picture's layout for the window as it is now.
picture_layout current_layout();

// The frame row a picture row shows, and the picture rows [*p0, *p1) that
// show frame rows [y0, y1).
int16_t frame_row_of(int16_t picture_row);
void picture_rows_of(int16_t y0, int16_t y1, int16_t* p0, int16_t* p1);

// The frame pixel under window position (wx, wy), for the window's layout
// now; may lie outside the frame.
void window_to_frame(int32_t wx, int32_t wy, int16_t* fx, int16_t* fy);

// The window was resized or exposed: its contents must be painted again.
// The present side does it from what the server holds, or asks the
// platform for the whole frame (post_repaint) when the server holds none.
void repaint_window();

// Maps the window once a frame is held (the game's first screen is then
// complete); does nothing before that or after.
void show_window_when_ready();

// Between the window and the whole screen: through the window manager
// where there is one, by moving and resizing the window where there is none.
void toggle_fullscreen();

// Hands one event of the window's to the platform (input.h) or acts on it
// (a new size, an exposure, closing).
void translate_event(const XEvent& event);

// One key press: the program's codes, or fullscreen, or nothing.
void translate_key(const XKeyEvent& event);

// Closes the window and the connection; harmless when neither is open.
void x11_shutdown();

// Sets up and frees the present side for the open window. False, with
// *why, when the window's visual cannot be drawn into.
bool present_open(const char** why);
void present_close();
