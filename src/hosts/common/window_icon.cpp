// Scaling the marked square to an icon's size, as palette indexes for the
// icon files and as opaque colours for a window's icon.
#include "hosts/common/window_icon.h"

#include <cstddef>

std::vector<uint8_t> scale_square(const uint8_t* square, int size)
{
    std::vector<uint8_t> icon(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int y = 0; y < size; y++) {
        int source_y = (2 * y + 1) * MARKED_SQUARE_SIZE / (2 * size);
        for (int x = 0; x < size; x++) {
            int source_x = (2 * x + 1) * MARKED_SQUARE_SIZE / (2 * size);
            icon[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
                square[source_y * MARKED_SQUARE_SIZE + source_x];
        }
    }
    return icon;
}

std::vector<uint32_t> icon_pixels(const uint8_t* square, int size, const uint32_t* palette)
{
    std::vector<uint8_t> indexes = scale_square(square, size);
    std::vector<uint32_t> pixels(indexes.size());
    for (size_t i = 0; i < indexes.size(); i++) {
        pixels[i] = 0xFF000000u | (palette[indexes[i] & 0x0F] & 0xFFFFFFu);
    }
    return pixels;
}
