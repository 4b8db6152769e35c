// What the window host's event handling needs from its video side: where a
// window position falls in the frame, which window is ours, a way to ask
// for the frame again once a present skipped while minimised can be shown,
// word that the window's contents were lost, and the moment to show it.
#pragma once

#include <cstdint>

struct frame_point {
    int16_t x, y;
};

// The frame pixel under window position (wx, wy), going by the scale and
// offset of the last frame shown; may lie outside the frame.
frame_point window_to_frame(int wx, int wy);

// SDL's id for the game's window; 0 while none is open.
uint32_t game_window_id();

// Asks the platform to present again if a frame was skipped while the
// window was minimised and the window can now be drawn.
void repaint_if_frame_skipped();

// The window may have lost what it showed (exposed, resized, shown again).
// True when the platform must present the whole frame again; false when
// the host could paint it again itself (the server still holds the frame).
bool window_contents_lost();

// Shows the window, painted with the frame presented last, if it is not
// shown yet and a frame has been presented. Called when the game first
// waits: by then its first screen is drawn complete.
void show_window_when_ready();

// Between the window and the whole screen (borderless, at the desktop's
// resolution, the frame at the largest whole-number scale, letterboxed).
void toggle_fullscreen();
