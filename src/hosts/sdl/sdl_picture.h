// The picture the SDL host keeps in its texture: the indexed frame as 32-bit
// pixels, one texture pixel for each frame pixel, and where that picture
// goes in a window at a whole-number scale. Free of SDL, so tests and
// benchmarks run it on plain memory.
#pragma once

#include <cstdint>

// Where the picture lies in a window (or renderer output) of some size: the
// largest whole-number scale at which it fits (at least 1), centred.
struct picture_place {
    int32_t scale;
    int32_t left, top;
};

picture_place place_picture(int32_t output_w, int32_t output_h, int16_t picture_w, int16_t picture_h);

// The picture pixel under output pixel (x, y); may lie outside the picture.
void output_to_picture(const picture_place& place, int32_t x, int32_t y, int16_t* px, int16_t* py);

// Writes frame columns [x0, x1) of rows [y0, y1) as colours[index & 15],
// row y of the frame to out + (y - y0) * pitch bytes, column x to the
// (x - x0)th pixel of that row.
void convert_box(const uint8_t* frame, int16_t frame_w, const uint32_t* colours, int16_t x0, int16_t y0, int16_t x1,
                 int16_t y1, uint8_t* out, int32_t pitch);
