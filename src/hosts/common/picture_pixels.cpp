// The game's picture in a host's own pixels, for every host: picture rows
// of the frame rows the shared row rule gives, scaled by a whole number.
#include "hosts/common/picture_pixels.h"

#include <algorithm>
#include <cstring>

// Walks the box top to bottom, asking picture_row_source for the frame row behind each line, then
// either repeats the line just written or looks its colours up afresh. Scale 1 takes a plain loop,
// larger scales write runs.
template <class Pixel>
void convert_picture(const picture_frame& frame, const Pixel* colours, int32_t scale, int32_t x0, int32_t y0,
                     int32_t x1, int32_t y1, uint8_t* out, ptrdiff_t pitch)
{
    // Matches no frame row, so the first line is converted and never copied from memory before
    // out.
    int32_t built_for = -1;
    size_t row_bytes = static_cast<size_t>(x1 - x0) * sizeof(Pixel);
    for (int32_t y = y0; y < y1; y++) {
        uint8_t* row = out + static_cast<ptrdiff_t>(y - y0) * pitch;
        int32_t fy = picture_row_source(static_cast<int16_t>(y / scale), frame.height, frame.shape);
        if (fy == built_for) {
            std::memcpy(row, row - pitch, row_bytes);
            continue;
        }
        built_for = fy;
        const uint8_t* source = frame.pixels + static_cast<size_t>(fy) * static_cast<size_t>(frame.width);
        int32_t fx = x0 / scale;
        if (scale == 1) {
            for (int32_t i = 0; i < x1 - x0; i++) {
                Pixel colour = colours[source[fx + i] & 15];
                // memcpy because out is plain bytes and may not be aligned for Pixel.
                std::memcpy(row + static_cast<size_t>(i) * sizeof colour, &colour, sizeof colour);
            }
            continue;
        }
        // Each frame pixel a run of scale pixels, cut at both ends.
        uint8_t* pixel = row;
        // With scale 3, x0 4 and x1 11, fx starts at 1 and end at 6: runs of 2, 3 and 2 pixels.
        for (int32_t x = x0, end = std::min(x1, (fx + 1) * scale); x < x1; fx++) {
            Pixel colour = colours[source[fx] & 15];
            for (; x < end; x++, pixel += sizeof colour) {
                std::memcpy(pixel, &colour, sizeof colour);
            }
            end = std::min(x1, end + scale);
        }
    }
}

// The template's body is visible only here, so other files can link only to the Pixel types
// instantiated below.
template void convert_picture<uint8_t>(const picture_frame&, const uint8_t*, int32_t, int32_t, int32_t, int32_t,
                                       int32_t, uint8_t*, ptrdiff_t);
template void convert_picture<uint16_t>(const picture_frame&, const uint16_t*, int32_t, int32_t, int32_t, int32_t,
                                        int32_t, uint8_t*, ptrdiff_t);
template void convert_picture<uint32_t>(const picture_frame&, const uint32_t*, int32_t, int32_t, int32_t, int32_t,
                                        int32_t, uint8_t*, ptrdiff_t);
