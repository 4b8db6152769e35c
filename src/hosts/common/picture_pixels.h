// The game's picture in a host's own pixels: the indexed frame's rows as the
// picture shows them (a 350-row frame shown tall repeats some of its rows,
// by the rule of window_layout.h), each pixel the host's colour for its
// palette index, scaled by a whole number where the host scales it itself.
// Every host converts its changed boxes through this one function: into a
// texture, a pixmap, a bottom-up DIB, a canvas's RGBA or a window's XImage.
// Standard C++ only, so tests and benchmarks run it on plain memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hosts/common/window_layout.h"

// The frame the picture shows: width x height palette indexes, and how its
// rows are shown.
struct picture_frame {
    const uint8_t* pixels;
    int16_t width, height;
    row_shape shape;
};

// Writes pixels [x0, x1) x [y0, y1) of the picture scaled by `scale` (pixel
// (x, y) shows picture pixel (x / scale, y / scale), all of them inside the
// picture): row y at out + (y - y0) * pitch bytes (a negative pitch for a
// picture kept bottom-up), pixel x its (x - x0)th Pixel, each colours[index
// & 15] of the frame pixel it shows. A row that shows the same frame row as
// the one written before it is copied from that one. Pixel is uint8_t (the
// index itself, through a table of 0 to 15), uint16_t or uint32_t.
template <class Pixel>
void convert_picture(const picture_frame& frame, const Pixel* colours, int32_t scale, int32_t x0, int32_t y0,
                     int32_t x1, int32_t y1, uint8_t* out, ptrdiff_t pitch);
