// The window layout shared by the hosts: the tall rows of the 640 x 350
// screen, the whole-number scale and the centring, and the way back from a
// window pixel to the frame pixel it shows.
#include "hosts/common/window_layout.h"

#include <algorithm>

namespace {

constexpr int64_t TALL_HEIGHT = 480;

int64_t floor_div(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    if (value % divisor != 0 && (value < 0) != (divisor < 0)) {
        quotient--;
    }
    return quotient;
}

int64_t ceil_div(int64_t value, int64_t divisor)
{
    return -floor_div(-value, divisor);
}

int16_t to_int16(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

bool is_tall(int16_t frame_height, row_shape shape)
{
    return shape == row_shape::tall && frame_height > 0;
}

// The frame row picture row s shows, for any s (rows beyond the picture
// continue the same spacing, so a pointer outside lands outside the frame).
int64_t tall_source(int64_t s, int64_t frame_height)
{
    return floor_div((2 * s + 1) * frame_height, 2 * TALL_HEIGHT);
}

// The first picture row whose frame row is y or below it.
int64_t first_tall_row_at_or_after(int64_t y, int64_t frame_height)
{
    // tall_source(s) >= y  <=>  (2s + 1) h >= 960 y  <=>  s >= (960 y - h) / 2h
    return ceil_div(2 * TALL_HEIGHT * y - frame_height, 2 * frame_height);
}

} // namespace

int16_t picture_height(int16_t frame_height, row_shape shape)
{
    return is_tall(frame_height, shape) ? static_cast<int16_t>(TALL_HEIGHT) : frame_height;
}

int16_t picture_row_source(int16_t picture_row, int16_t frame_height, row_shape shape)
{
    if (!is_tall(frame_height, shape)) {
        return picture_row;
    }
    return to_int16(tall_source(picture_row, frame_height));
}

void picture_rows_of(int16_t y0, int16_t y1, int16_t frame_height, row_shape shape, int16_t* p0, int16_t* p1)
{
    int64_t top = std::clamp<int64_t>(y0, 0, std::max<int16_t>(frame_height, 0));
    int64_t bottom = std::clamp<int64_t>(y1, top, std::max<int16_t>(frame_height, 0));
    if (!is_tall(frame_height, shape)) {
        *p0 = static_cast<int16_t>(top);
        *p1 = static_cast<int16_t>(bottom);
        return;
    }
    *p0 = to_int16(std::clamp<int64_t>(first_tall_row_at_or_after(top, frame_height), 0, TALL_HEIGHT));
    *p1 = to_int16(std::clamp<int64_t>(first_tall_row_at_or_after(bottom, frame_height), 0, TALL_HEIGHT));
}

window_layout layout_picture(int32_t client_w, int32_t client_h, int16_t picture_w, int16_t picture_h)
{
    int64_t w = std::max<int64_t>(client_w, 0), h = std::max<int64_t>(client_h, 0);
    int64_t pw = std::max<int64_t>(picture_w, 1), ph = std::max<int64_t>(picture_h, 1);
    int64_t scale = std::max<int64_t>(1, std::min(w / pw, h / ph));
    window_layout layout{};
    layout.scale = static_cast<int32_t>(scale);
    layout.width = static_cast<int32_t>(pw * scale);
    layout.height = static_cast<int32_t>(ph * scale);
    layout.left = static_cast<int32_t>(floor_div(w - layout.width, 2));
    layout.top = static_cast<int32_t>(floor_div(h - layout.height, 2));
    return layout;
}

int32_t start_scale(int32_t usable_w, int32_t usable_h, int16_t picture_w, int16_t picture_h)
{
    return layout_picture(usable_w, usable_h, picture_w, picture_h).scale;
}

void window_to_frame(const window_layout& layout, int16_t frame_height, row_shape shape, int32_t wx, int32_t wy,
                     int16_t* fx, int16_t* fy)
{
    int64_t scale = std::max<int32_t>(layout.scale, 1);
    int64_t px = floor_div(static_cast<int64_t>(wx) - layout.left, scale);
    int64_t py = floor_div(static_cast<int64_t>(wy) - layout.top, scale);
    *fx = to_int16(px);
    *fy = to_int16(is_tall(frame_height, shape) ? tall_source(py, frame_height) : py);
}
