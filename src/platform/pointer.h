// The mouse driver's pointer shape: a small arrow whose tip is the hot spot.
#pragma once

#include <cstdint>

inline constexpr int16_t POINTER_WIDTH = 10;
inline constexpr int16_t POINTER_HEIGHT = 16;

// Paints the arrow with its tip at (x, y) into a 640-pixel-wide indexed
// frame of the given height, clipped to it.
void paint_pointer(uint8_t* frame, int16_t height, int16_t x, int16_t y);
