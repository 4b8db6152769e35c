// The screen memory the graphics library draws into: one byte, one palette
// index, per pixel, 640 pixels a row, 480 or 350 rows while graphics mode is
// on. Also the standard 16-colour palette the host shows it with.
#pragma once

#include <cstdint>

inline constexpr int16_t SCREEN_WIDTH = 640;
inline constexpr int16_t SCREEN_MAX_HEIGHT = 480;

extern uint8_t framebuffer[SCREEN_WIDTH * SCREEN_MAX_HEIGHT];

// Rows in the current graphics mode; 0 in text mode.
extern int16_t screen_height;

// 0xRRGGBB for palette indexes 0 to 15.
extern const uint32_t palette[16];

// Counts every change of the picture (framebuffer or pointer) so the
// display knows when to present and the pump when the game is idle.
extern uint32_t frame_changes;

// The part of the framebuffer drawn since the display last presented:
// x0 <= x < x1, y0 <= y < y1, empty while x0 >= x1.
struct frame_box {
    int16_t x0, y0, x1, y1;
};
extern frame_box frame_drawn;

// Notes a drawing that may have changed the pixels from (x0, y0) to (x1, y1),
// both corners included; clipped to the screen, and counted as a change.
void note_drawn(int x0, int y0, int x1, int y1);

inline uint8_t pixel_at(int16_t x, int16_t y)
{
    return framebuffer[y * SCREEN_WIDTH + x];
}
