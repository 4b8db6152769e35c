// Draws the application icon at build time: the game itself, on the scripted
// host, plays a one-square board with one mine, so its win display draws that
// square raised with the mine mark (the game's own draw_square). The square's
// 15 x 15 pixels are then scaled nearest-neighbour to each requested size and
// saved as PNG in the game's palette. A size written maskable:SIZE is the
// icon for launchers that cut icons to their own shape: the square, at a
// whole number of pixels per pixel, inside the middle circle of 80 % of the
// width that every such shape keeps, on black to the edges.
// Usage: minehunt_icon [maskable:]SIZE FILE [[maskable:]SIZE FILE ...]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "field/field.h"
#include "hosts/scripted/scripted_host.h"
#include "platform/framebuffer.h"
#include "png_writer.h"

namespace {

constexpr int SQUARE_SIZE = 15; // a square's pixels, edges included
constexpr int LARGEST_ICON = 1024;

// The 15 x 15 pixels of the one square, as the win display left them, or
// empty when the game did not get there.
std::vector<uint8_t> draw_marked_square()
{
    scripted_setup();
    // The win comes on the game's first pass; the run then waits for a key
    // and the script ends there.
    scripted_stop_at(100);
    scripted_result result = scripted_run({"minehunt", "1", "1", "1"});
    if (result.exited || field == nullptr || columns != 1 || rows != 1 || cell_at(0, 0).mark != MARK_MINE) {
        return {};
    }
    // The framebuffer holds the picture without the pointer painted over it.
    std::vector<uint8_t> square;
    for (int y = 0; y < SQUARE_SIZE; y++) {
        for (int x = 0; x < SQUARE_SIZE; x++) {
            square.push_back(pixel_at(static_cast<int16_t>(board_left + x), static_cast<int16_t>(board_top + y)));
        }
    }
    return square;
}

// Nearest neighbour, sampling each target pixel's centre, so the square
// stays symmetric: the doubled rows and columns fall evenly about the middle.
std::vector<uint8_t> scale(const std::vector<uint8_t>& square, int size)
{
    std::vector<uint8_t> icon(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int y = 0; y < size; y++) {
        int source_y = (2 * y + 1) * SQUARE_SIZE / (2 * size);
        for (int x = 0; x < size; x++) {
            int source_x = (2 * x + 1) * SQUARE_SIZE / (2 * size);
            icon[static_cast<size_t>(y * size + x)] = square[static_cast<size_t>(source_y * SQUARE_SIZE + source_x)];
        }
    }
    return icon;
}

// The square's diagonal within the safe circle: a side of at most 0.8 / sqrt(2)
// of the icon's, taken as 56 %, in whole multiples of the square's pixels.
std::vector<uint8_t> maskable(const std::vector<uint8_t>& square, int size)
{
    int scale = std::max(1, size * 56 / 100 / SQUARE_SIZE);
    int side = scale * SQUARE_SIZE;
    int offset = (size - side) / 2;
    std::vector<uint8_t> icon(static_cast<size_t>(size) * static_cast<size_t>(size), 0); // black
    for (int y = 0; y < side && offset + y < size; y++) {
        for (int x = 0; x < side && offset + x < size; x++) {
            icon[static_cast<size_t>((offset + y) * size + offset + x)] =
                square[static_cast<size_t>((y / scale) * SQUARE_SIZE + x / scale)];
        }
    }
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 != 1) {
        std::fprintf(stderr, "usage: minehunt_icon [maskable:]SIZE FILE [[maskable:]SIZE FILE ...]\n");
        return 2;
    }
    std::vector<uint8_t> square = draw_marked_square();
    if (square.empty()) {
        std::fprintf(stderr, "minehunt_icon: the game did not draw the marked square\n");
        return 1;
    }
    for (int i = 1; i < argc; i += 2) {
        const std::string word = argv[i];
        const std::string prefix = "maskable:";
        const bool masked = word.rfind(prefix, 0) == 0;
        const char* digits = argv[i] + (masked ? prefix.size() : 0);
        char* end = nullptr;
        long size = std::strtol(digits, &end, 10);
        if (*end != '\0' || size < 1 || size > LARGEST_ICON) {
            std::fprintf(stderr, "minehunt_icon: '%s' is not a size from 1 to %d\n", argv[i], LARGEST_ICON);
            return 2;
        }
        int side = static_cast<int>(size);
        std::vector<uint8_t> icon = masked ? maskable(square, side) : scale(square, side);
        if (!write_png(argv[i + 1], icon.data(), side, side, palette, 16)) {
            std::fprintf(stderr, "minehunt_icon: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
