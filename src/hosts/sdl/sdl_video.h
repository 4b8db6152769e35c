// What the window host's event handling needs from its video side: where a
// window position falls in the frame, which window is ours, a way to ask
// for the frame again once a present skipped while minimised can be shown,
// and word that the window's contents were lost.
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

// The window may have lost what it showed (exposed, resized, shown again):
// the next present draws and sends all of it, not just what changed.
void window_contents_lost();

// Between the window and the whole screen (borderless, at the desktop's
// resolution, the frame at the largest whole-number scale, letterboxed).
void toggle_fullscreen();
