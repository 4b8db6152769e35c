// The 8 x 8 bitmap font of the PC character set: eight rows a character,
// top row first, bit 7 of a row the leftmost pixel.
#pragma once

#include <cstdint>

extern const uint8_t font8x8[256][8];
