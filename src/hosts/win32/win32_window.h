// What the Windows host's services share about its one window: the handle,
// where the frame lies in the client area, painting it again from the copy
// of the frame last presented, the fullscreen toggle and the window class's
// procedure. Everything here runs on the program's one thread.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

// The game's window, or null while the display is closed.
extern HWND game_window;

// The window procedure (win32_events.cpp), registered with the class.
LRESULT CALLBACK game_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The frame pixel under a client-area position, going by the scale and
// offset of the current window size; may lie outside the frame.
struct frame_point {
    int16_t x, y;
};
frame_point client_to_frame(int cx, int cy);

// The client area changed size (or was shown again): the frame is placed
// anew and all of it painted at the next WM_PAINT.
void client_area_changed();

// Paints what WM_PAINT asks for from the frame as last presented, with the
// black borders around it.
void paint_window();

// Alt+Enter and F11: borderless over the whole monitor, or back to the
// window as it was.
void toggle_fullscreen();

// The smallest window: the frame at scale 1, for WM_GETMINMAXINFO.
void minimum_window_size(MINMAXINFO& limits);

// Whether the window is fullscreen now; it then keeps its size.
bool window_fullscreen();

// The desktop's resolution changed: a fullscreen window covers the monitor
// again.
void display_settings_changed();

// The window is gone: the next one starts windowed.
void forget_fullscreen();
