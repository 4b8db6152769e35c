// The picture the SDL host keeps in its texture: the indexed frame as 32-bit
// pixels, a texture row for each picture row (a 350-row frame shown tall
// repeats some of its rows, by the shared rule of hosts/common), a texture
// pixel for each frame pixel across. Free of SDL, so tests and benchmarks
// run it on plain memory.
#pragma once

#include <cstdint>

#include "hosts/common/window_layout.h"

// The frame the picture shows: width x height palette indexes, how its rows
// are shown, and its 16 colours as the texture's pixels.
struct picture_source {
    const uint8_t* pixels;
    int16_t width, height;
    row_shape shape;
    const uint32_t* colours;
};

// Writes the picture's columns [x0, x1) of rows [p0, p1): picture row p
// (the frame row picture_row_source gives) to out + (p - p0) * pitch bytes,
// column x to its (x - x0)th pixel, each pixel colours[index & 15].
void convert_picture_rows(const picture_source& frame, int16_t x0, int16_t x1, int16_t p0, int16_t p1, uint8_t* out,
                          int32_t pitch);
