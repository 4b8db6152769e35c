// What the SDL host's event side needs from its video side: where a window
// position falls in the frame, which window is ours, and the one place
// that draws the window.
#pragma once

#include <cstdint>

// The frame pixel under window position (wx, wy), as SDL reports pointer
// positions, for the window's present size; may lie outside the frame.
void pointer_to_frame(int32_t wx, int32_t wy, int16_t* fx, int16_t* fy);

// SDL's id for the game's window; 0 while none is open.
uint32_t game_window_id();

// The window was exposed or resized: its picture is drawn again from the
// texture, which still holds it.
void window_needs_drawing();

// The renderer lost its textures: the texture is made anew and the
// platform asked for the whole frame.
void renderer_lost();

// Draws the window from the texture if a frame was presented or the window
// exposed since the last draw. While the game polls, at most once a screen
// refresh: frames presented in quick succession cost one draw, not one
// each. Before the game waits, at once; the first wait also shows the
// window, its first frame complete by then.
void draw_window(bool waiting);

// Between the window and the whole screen (borderless, at the desktop's
// resolution, the picture at the largest whole-number scale, letterboxed).
void toggle_fullscreen();
