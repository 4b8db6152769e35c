// The shared frame reader against window pixels built here: a frame of 350
// or 480 lines scaled up and letterboxed as the window game shows it, read
// back whole, and read as a frame of the other height, which must not pass
// for a whole frame; the 350-line frame shown tall (its lines repeated to
// 480) read back by the same rule, and not by any other; the status lines
// and the arrow read where the short frame has them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"
#include "support/frame_reading.h"

namespace {

constexpr uint32_t RGB_OF[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A frame of palette indices, black but for what a case draws into it.
struct indexed {
    int height;
    std::vector<uint8_t> pixels;

    explicit indexed(int lines) : height(lines), pixels(static_cast<size_t>(FRAME_WIDTH * lines), BLACK) {}
    void set(int x, int y, uint8_t colour) { pixels[static_cast<size_t>(y * FRAME_WIDTH + x)] = colour; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * FRAME_WIDTH + x)]; }

    // Text in the game's font, its cells' lower middle row on y_centre.
    void text(int x, int y_centre, const std::string& line, uint8_t colour)
    {
        for (size_t cell = 0; cell < line.size(); ++cell) {
            for (int row = 0; row < 8; ++row) {
                for (int bit = 0; bit < 8; ++bit) {
                    if ((font8x8[static_cast<uint8_t>(line[cell])][row] >> (7 - bit) & 1) != 0) {
                        set(x + 8 * static_cast<int>(cell) + bit, y_centre - 4 + row, colour);
                    }
                }
            }
        }
    }
};

// The frame as a window of this size shows it: each pixel a k x k block at
// (offset_x, offset_y), black all around.
rgb_image shown_in_window(const indexed& frame, int width, int height, int k, int offset_x, int offset_y)
{
    rgb_image window{width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), 0)};
    for (int y = 0; y < k * frame.height; ++y) {
        for (int x = 0; x < k * FRAME_WIDTH; ++x) {
            window.pixels[static_cast<size_t>((offset_y + y) * width + offset_x + x)] = RGB_OF[frame.at(x / k, y / k)];
        }
    }
    return window;
}

// A 350-line frame as a window shows it with its rows repeated to 480 lines,
// at scale k from (offset_x, offset_y).
rgb_image shown_tall(const indexed& frame, int width, int height, int k, int offset_x, int offset_y)
{
    rgb_image window{width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), 0)};
    for (int y = 0; y < k * FRAME_HEIGHT; ++y) {
        int row = frame_row_shown(y / k, frame.height, true);
        for (int x = 0; x < k * FRAME_WIDTH; ++x) {
            window.pixels[static_cast<size_t>((offset_y + y) * width + offset_x + x)] = RGB_OF[frame.at(x / k, row)];
        }
    }
    return window;
}

// A frame with something in its first and last lines and a pattern of
// every colour between, so that a frame read a line off or at the wrong
// height shows it.
indexed patterned(int lines)
{
    indexed frame(lines);
    for (int x = 0; x < FRAME_WIDTH; ++x) {
        frame.set(x, 0, WHITE);
        frame.set(x, lines - 1, YELLOW);
    }
    for (int y = 1; y < lines - 1; ++y) {
        for (int x = 0; x < FRAME_WIDTH; x += 7) {
            frame.set(x, y, static_cast<uint8_t>((x + 3 * y) % 16));
        }
    }
    return frame;
}

bool same_as(const frame_picture& read, const indexed& frame)
{
    if (read.height != frame.height || read.view().height != frame.height) {
        return false;
    }
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            if (read.at(x, y) != frame.at(x, y)) {
                return false;
            }
        }
    }
    return true;
}

struct placement_case {
    const char* name;
    int frame_height;
    int window_width, window_height;
    int scale, offset_x, offset_y;
};

TEST(FrameReader, ReadsAFrameOfEitherHeightWholeAtItsScaleAndPlace)
{
    const placement_case cases[] = {
        {"short, filling its window", EGA_FRAME_HEIGHT, 1280, 700, 2, 0, 0},
        {"short, letterboxed", EGA_FRAME_HEIGHT, 1301, 761, 2, 10, 30},
        {"short, at scale 3", EGA_FRAME_HEIGHT, 1920, 1080, 3, 0, 15},
        {"tall, filling its window", FRAME_HEIGHT, 1280, 960, 2, 0, 0},
        {"tall, letterboxed", FRAME_HEIGHT, 700, 500, 1, 30, 10},
    };
    for (const placement_case& c : cases) {
        indexed frame = patterned(c.frame_height);
        rgb_image window = shown_in_window(frame, c.window_width, c.window_height, c.scale, c.offset_x, c.offset_y);
        frame_picture read = read_frame(window, c.frame_height);
        EXPECT_TRUE(read.whole()) << c.name << ": " << read.bad_blocks << " bad blocks, borders black "
                                  << read.borders_black;
        EXPECT_EQ(read.scale, c.scale) << c.name;
        EXPECT_EQ(read.offset_x, c.offset_x) << c.name;
        EXPECT_EQ(read.offset_y, c.offset_y) << c.name;
        EXPECT_TRUE(same_as(read, frame)) << c.name;
        if (c.frame_height == FRAME_HEIGHT) {
            EXPECT_TRUE(same_as(read_frame(window), frame)) << c.name << ", read at the default height";
        }
    }
}

// The short screen shown 4:3: 350 frame rows over 480 picture rows, each
// picture row sampling the frame at its centre, so every frame row shows on
// one or two picture rows.
TEST(FrameReader, ReadsAShortFrameShownWithItsRowsRepeated)
{
    EXPECT_EQ(picture_lines(EGA_FRAME_HEIGHT, true), FRAME_HEIGHT);
    EXPECT_EQ(frame_row_shown(0, EGA_FRAME_HEIGHT, true), 0);
    EXPECT_EQ(frame_row_shown(479, EGA_FRAME_HEIGHT, true), 349);
    EXPECT_EQ(frame_row_shown(2, EGA_FRAME_HEIGHT, true), 1); // (2 * 2 + 1) * 350 / 960
    EXPECT_EQ(middle_picture_row(1, EGA_FRAME_HEIGHT, true), 1); // of picture rows 1 and 2

    indexed frame = patterned(EGA_FRAME_HEIGHT);
    rgb_image window = shown_tall(frame, 1300, 970, 2, 10, 5);
    frame_picture read = read_frame(window, EGA_FRAME_HEIGHT, true);
    EXPECT_TRUE(read.whole()) << read.bad_blocks << " bad blocks";
    EXPECT_EQ(read.offset_y, 5);
    EXPECT_TRUE(same_as(read, frame));
    EXPECT_FALSE(read_frame(window, EGA_FRAME_HEIGHT).whole()) << "read as square pixels";

    // The second picture row of frame row 1 (window rows 9 and 10) drawn
    // from another frame row, whole blocks of it.
    for (int y = 9; y <= 10; ++y) {
        for (int x = 0; x < 2 * FRAME_WIDTH; ++x) {
            window.pixels[static_cast<size_t>(y * 1300 + 10 + x)] = RGB_OF[frame.at(x / 2, 0)];
        }
    }
    EXPECT_FALSE(read_frame(window, EGA_FRAME_HEIGHT, true).whole()) << "a repeated row that differs";
}

TEST(FrameReader, AFrameReadAtTheOtherHeightIsNotWhole)
{
    // A tall frame's window read as a short frame: its first and last lines
    // fall outside, where the window must be black.
    indexed tall = patterned(FRAME_HEIGHT);
    frame_picture read = read_frame(shown_in_window(tall, 1280, 960, 2, 0, 0), EGA_FRAME_HEIGHT);
    EXPECT_FALSE(read.whole());
    EXPECT_FALSE(read.borders_black);
    // A short frame's window is too low for a tall frame.
    indexed short_frame = patterned(EGA_FRAME_HEIGHT);
    read = read_frame(shown_in_window(short_frame, 1280, 700, 2, 0, 0), FRAME_HEIGHT);
    EXPECT_FALSE(read.whole());
    read = read_frame(shown_in_window(short_frame, 640, 350, 1, 0, 0), FRAME_HEIGHT);
    EXPECT_FALSE(read.whole());
    EXPECT_EQ(read.bad_blocks, FRAME_WIDTH * FRAME_HEIGHT);
    // A short frame with something lit in its window below it, where a
    // tall frame would still be.
    rgb_image lit_below = shown_in_window(short_frame, 1280, 760, 2, 0, 30);
    lit_below.pixels[static_cast<size_t>(745 * 1280 + 640)] = 0xFFFFFF;
    read = read_frame(lit_below, EGA_FRAME_HEIGHT);
    EXPECT_EQ(read.bad_blocks, 0);
    EXPECT_FALSE(read.borders_black);
    // One window pixel of a block changed: that block alone is bad.
    rgb_image window = shown_in_window(short_frame, 1280, 700, 2, 0, 0);
    window.pixels[static_cast<size_t>((2 * 349 + 1) * 1280 + 2 * 639 + 1)] = 0xFFFFFF;
    read = read_frame(window, EGA_FRAME_HEIGHT);
    EXPECT_FALSE(read.whole());
    EXPECT_EQ(read.bad_blocks, 1);
    EXPECT_EQ(read.at(639, 349), NOT_A_COLOUR);
}

// The 350-line frame as a window shows it tall, its rows chosen by a rule
// given here (not the reader's): each picture pixel a k x k block.
rgb_image shown_tall_by(const indexed& frame, int width, int height, int k, int offset_x, int offset_y,
                        int (*source)(int s))
{
    rgb_image window{width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), 0)};
    for (int y = 0; y < k * FRAME_HEIGHT; ++y) {
        for (int x = 0; x < k * FRAME_WIDTH; ++x) {
            window.pixels[static_cast<size_t>((offset_y + y) * width + offset_x + x)] =
                RGB_OF[frame.at(x / k, source(y / k))];
        }
    }
    return window;
}

// The frame line under the centre of picture line s: (s + 1/2) x 350 / 480.
int at_centre(int s)
{
    return static_cast<int>(std::floor((s + 0.5) * EGA_FRAME_HEIGHT / FRAME_HEIGHT));
}

// The frame line under its top: another rule, which the reader must refuse.
int at_top(int s)
{
    return s * EGA_FRAME_HEIGHT / FRAME_HEIGHT;
}

TEST(FrameReader, ReadsTheShortFrameShownTallAtEveryPlacementAndByNoOtherRule)
{
    indexed frame = patterned(EGA_FRAME_HEIGHT);
    const placement_case cases[] = {
        {"tall, filling its window", EGA_FRAME_HEIGHT, 1280, 960, 2, 0, 0},
        {"tall, letterboxed", EGA_FRAME_HEIGHT, 1301, 1021, 2, 10, 30},
        {"tall, at scale 1", EGA_FRAME_HEIGHT, 640, 480, 1, 0, 0},
        {"tall, at scale 3 in a wide screen", EGA_FRAME_HEIGHT, 2560, 1440, 3, 320, 0},
    };
    for (const placement_case& c : cases) {
        rgb_image window =
            shown_tall_by(frame, c.window_width, c.window_height, c.scale, c.offset_x, c.offset_y, at_centre);
        frame_picture read = read_frame(window, EGA_FRAME_HEIGHT, true);
        EXPECT_TRUE(read.whole()) << c.name << ": " << read.bad_blocks << " bad blocks, borders black "
                                  << read.borders_black;
        EXPECT_EQ(read.scale, c.scale) << c.name;
        EXPECT_EQ(read.offset_x, c.offset_x) << c.name;
        EXPECT_EQ(read.offset_y, c.offset_y) << c.name;
        EXPECT_TRUE(same_as(read, frame)) << c.name;
        // The middle picture row of each frame row lies under that row.
        for (int y = 0; y < EGA_FRAME_HEIGHT; y += 7) {
            EXPECT_EQ(at_centre(middle_picture_row(y, EGA_FRAME_HEIGHT, true)), y) << c.name << ", frame row " << y;
        }
    }
    // Rows repeated by another rule do not pass for the frame.
    frame_picture read = read_frame(shown_tall_by(frame, 1280, 960, 2, 0, 0, at_top), EGA_FRAME_HEIGHT, true);
    EXPECT_FALSE(read.whole() && same_as(read, frame));
    // The square window of the short frame is not a tall one.
    read = read_frame(shown_in_window(frame, 1280, 700, 2, 0, 0), EGA_FRAME_HEIGHT, true);
    EXPECT_FALSE(read.whole());
}

TEST(FrameReader, StatusLinesAndArrowOfTheShortFrame)
{
    indexed frame(EGA_FRAME_HEIGHT);
    frame.text(0, 164, "Mines:   96", LIGHTRED);
    frame.text(0, 184, " Time:   12", LIGHTRED);
    // The arrow's tip in the frame's last 16 lines.
    const char* const arrow[16] = {
        "X.........", "XX........", "X#X.......", "X##X......", "X###X.....", "X####X....",
        "X#####X...", "X######X..", "X#######X.", "X########X", "X#####XXXX", "X##X##X...",
        "X#X.X##X..", "XX..X##X..", "X....X##X.", ".....XXXX.",
    };
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 10; ++column) {
            if (arrow[row][column] == '#') {
                frame.set(600 + column, 334 + row, WHITE);
            }
        }
    }
    // Its black outline shows only against something that is not black.
    for (int row = 0; row < 16; ++row) {
        for (int column = -1; column <= 10; ++column) {
            if (column < 0 || column == 10 || arrow[row][column] == '.') {
                frame.set(600 + column, 334 + row, LIGHTGRAY);
            }
        }
    }
    frame_picture read = read_frame(shown_in_window(frame, 1280, 700, 2, 0, 0), EGA_FRAME_HEIGHT);
    ASSERT_TRUE(read.whole());
    EXPECT_EQ(mines_line(read), "Mines:   96");
    EXPECT_EQ(time_line(read, LIGHTRED), " Time:   12");
    EXPECT_EQ(time_shown(read, LIGHTRED), 12);
    EXPECT_TRUE(read.pointer_seen);
    EXPECT_EQ(read.pointer_x, 600);
    EXPECT_EQ(read.pointer_y, 334);
    EXPECT_TRUE(read.hidden(605, 349)); // the arrow's bottom line
    EXPECT_FALSE(read.hidden(600, 349));
    // The time line left out, the same frame with another time is the same.
    indexed later = frame;
    later.text(0, 184, " Time:   13", LIGHTRED);
    frame_picture read_later = read_frame(shown_in_window(later, 1280, 700, 2, 0, 0), EGA_FRAME_HEIGHT);
    std::string difference;
    EXPECT_FALSE(same_pixels(read, read_later, {}, difference));
    EXPECT_TRUE(same_pixels(read, read_later, {time_line_rect(EGA_FRAME_HEIGHT)}, difference)) << difference;
    EXPECT_FALSE(same_pixels(read, read_later, {time_line_rect()}, difference)) << "the tall screen's time line";
}

} // namespace
