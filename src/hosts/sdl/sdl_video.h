// What the SDL host's event side needs from its video side: where a window
// position falls in the frame, which window is ours, and the window's
// drawing: again after an exposure, anew after a lost renderer, the present
// held back while input waits, and the moment to show the window at all.
#pragma once

#include <cstdint>

// The frame pixel under window position (wx, wy), as SDL reports pointer
// positions, for the window's present size; may lie outside the frame.
void pointer_to_frame(int32_t wx, int32_t wy, int16_t* fx, int16_t* fy);

// SDL's id for the game's window; 0 while none is open.
uint32_t game_window_id();

// The window was exposed or resized: its picture is drawn again from the
// texture, which still holds it, at the next draw_if_needed.
void window_needs_drawing();

// The renderer lost its textures: the texture is made anew and the
// platform asked for the whole frame.
void renderer_lost();

// Draws the window if it was exposed or a frame presented since the last
// draw: draw_if_needed once the last draw is a screen refresh old (frames
// presented in quick succession are drawn at that pace), draw_now_if_needed
// at once, before the game waits.
void draw_if_needed();
void draw_now_if_needed();

// Shows the window, with the frame presented last, if it is not shown yet
// and a frame has been presented. Called when the game first waits: by then
// its first screen is drawn complete.
void show_window_when_ready();

// Between the window and the whole screen (borderless, at the desktop's
// resolution, the picture at the largest whole-number scale, letterboxed).
void toggle_fullscreen();
