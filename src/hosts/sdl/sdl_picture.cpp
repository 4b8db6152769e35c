// The SDL host's picture: the frame's palette indexes turned into the
// texture's 32-bit pixels, row by row of the picture.
#include "hosts/sdl/sdl_picture.h"

#include <cstddef>
#include <cstring>

void convert_picture_rows(const picture_source& frame, int16_t x0, int16_t x1, int16_t p0, int16_t p1, uint8_t* out,
                          int32_t pitch)
{
    for (int32_t p = p0; p < p1; p++) {
        int16_t y = picture_row_source(static_cast<int16_t>(p), frame.height, frame.shape);
        const uint8_t* source = frame.pixels + static_cast<size_t>(y) * static_cast<size_t>(frame.width);
        uint8_t* row = out + static_cast<size_t>(p - p0) * static_cast<size_t>(pitch);
        for (int32_t x = x0; x < x1; x++) {
            uint32_t colour = frame.colours[source[x] & 15];
            std::memcpy(row + static_cast<size_t>(x - x0) * sizeof colour, &colour, sizeof colour);
        }
    }
}
