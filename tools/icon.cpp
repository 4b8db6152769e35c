// Draws the application icon at build time: the game itself, on the scripted
// host, plays a one-square board with one mine, so its win display draws that
// square raised with the mine mark (the game's own draw_square). The square's
// 15 x 15 pixels are then scaled nearest-neighbour to each requested size
// (hosts/common/window_icon.h) and saved as PNG in the game's palette; or
// written as a C++ source defining marked_square, which the window hosts
// are built with to set the same icon on their windows. A size written
// maskable:SIZE is the icon for launchers that cut icons to their own shape:
// the square, at a whole number of pixels per pixel, inside the middle
// circle of 80 % of the width that every such shape keeps, on black to the
// edges.
// Usage: minehunt_icon [maskable:]SIZE FILE [[maskable:]SIZE FILE ...]
//        minehunt_icon --source FILE
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "field/field.h"
#include "hosts/common/window_icon.h"
#include "hosts/scripted/scripted_host.h"
#include "platform/framebuffer.h"
#include "png_writer.h"

namespace {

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
    for (int y = 0; y < MARKED_SQUARE_SIZE; y++) {
        for (int x = 0; x < MARKED_SQUARE_SIZE; x++) {
            square.push_back(pixel_at(static_cast<int16_t>(board_left + x), static_cast<int16_t>(board_top + y)));
        }
    }
    return square;
}

bool write_source(const char* path, const std::vector<uint8_t>& square)
{
    FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        return false;
    }
    std::fprintf(out, "// Written by minehunt_icon from the game's own drawing of its mine-marked\n"
                      "// square: palette indexes, row by row.\n"
                      "#include \"hosts/common/window_icon.h\"\n\n"
                      "const uint8_t marked_square[MARKED_SQUARE_SIZE * MARKED_SQUARE_SIZE] = {\n");
    for (int y = 0; y < MARKED_SQUARE_SIZE; y++) {
        std::fprintf(out, "   ");
        for (int x = 0; x < MARKED_SQUARE_SIZE; x++) {
            std::fprintf(out, " %2u,", square[static_cast<size_t>(y * MARKED_SQUARE_SIZE + x)]);
        }
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0;
}

// The square's diagonal within the safe circle: a side of at most 0.8 / sqrt(2)
// of the icon's, taken as 56 %, in whole multiples of the square's pixels.
std::vector<uint8_t> maskable(const std::vector<uint8_t>& square, int size)
{
    int scale = std::max(1, size * 56 / 100 / MARKED_SQUARE_SIZE);
    int side = scale * MARKED_SQUARE_SIZE;
    int offset = (size - side) / 2;
    std::vector<uint8_t> icon(static_cast<size_t>(size) * static_cast<size_t>(size), 0); // black
    for (int y = 0; y < side && offset + y < size; y++) {
        for (int x = 0; x < side && offset + x < size; x++) {
            icon[static_cast<size_t>((offset + y) * size + offset + x)] =
                square[static_cast<size_t>((y / scale) * MARKED_SQUARE_SIZE + x / scale)];
        }
    }
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    bool source = argc == 3 && std::strcmp(argv[1], "--source") == 0;
    if (!source && (argc < 3 || argc % 2 != 1)) {
        std::fprintf(stderr, "usage: minehunt_icon [maskable:]SIZE FILE [[maskable:]SIZE FILE ...]\n"
                             "       minehunt_icon --source FILE\n");
        return 2;
    }
    std::vector<uint8_t> square = draw_marked_square();
    if (square.empty()) {
        std::fprintf(stderr, "minehunt_icon: the game did not draw the marked square\n");
        return 1;
    }
    if (source) {
        if (!write_source(argv[2], square)) {
            std::fprintf(stderr, "minehunt_icon: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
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
        std::vector<uint8_t> icon = masked ? maskable(square, side) : scale_square(square.data(), side);
        if (!write_png(argv[i + 1], icon.data(), side, side, palette, 16)) {
            std::fprintf(stderr, "minehunt_icon: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
