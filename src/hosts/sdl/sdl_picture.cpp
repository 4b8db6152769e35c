// The SDL host's picture: where it goes in the window, and the frame's
// palette indexes turned into the texture's 32-bit pixels, box by box.
#include "hosts/sdl/sdl_picture.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Division rounding towards minus infinity: positions left of or above the
// picture map to negative picture pixels.
int32_t floor_div(int32_t value, int32_t divisor)
{
    int32_t quotient = value / divisor;
    return value % divisor != 0 && value < 0 ? quotient - 1 : quotient;
}

int16_t to_int16(int32_t value)
{
    return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

} // namespace

picture_place place_picture(int32_t output_w, int32_t output_h, int16_t picture_w, int16_t picture_h)
{
    int32_t scale = std::max<int32_t>(1, std::min(output_w / picture_w, output_h / picture_h));
    return picture_place{scale, floor_div(output_w - picture_w * scale, 2), floor_div(output_h - picture_h * scale, 2)};
}

void output_to_picture(const picture_place& place, int32_t x, int32_t y, int16_t* px, int16_t* py)
{
    *px = to_int16(floor_div(x - place.left, place.scale));
    *py = to_int16(floor_div(y - place.top, place.scale));
}

void convert_box(const uint8_t* frame, int16_t frame_w, const uint32_t* colours, int16_t x0, int16_t y0, int16_t x1,
                 int16_t y1, uint8_t* out, int32_t pitch)
{
    for (int32_t y = y0; y < y1; y++) {
        const uint8_t* source = frame + static_cast<size_t>(y) * static_cast<size_t>(frame_w);
        uint8_t* row = out + static_cast<size_t>(y - y0) * static_cast<size_t>(pitch);
        for (int32_t x = x0; x < x1; x++) {
            uint32_t colour = colours[source[x] & 15];
            std::memcpy(row + static_cast<size_t>(x - x0) * sizeof colour, &colour, sizeof colour);
        }
    }
}
