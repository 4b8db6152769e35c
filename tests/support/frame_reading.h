// Reading the game's picture the way a player sees it: how a square looks,
// its mark, the text of a line, where the game's own arrow is. Every reader
// reads one frame_view of palette indices, so the scripted host's indexed
// framebuffer and a window screenshot (recovered from its whole-number
// scaled, letterboxed RGB pixels) are judged by the same strict rules.
// A frame is 640 pixels wide and 480 lines high, or 350 on the shorter
// screen the window game offers.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/graphics.h"

constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 480;     // the default screen
constexpr int EGA_FRAME_HEIGHT = 350; // the screen MINEHUNT_SCREEN=ega asks for

constexpr uint8_t NOT_A_COLOUR = 0xFF; // a pixel (or block of window pixels) that is not one standard colour

// What every reader reads: width x height palette indices, and the pixels
// the arrow covers, which the readers leave out.
struct frame_view {
    const uint8_t* pixels = nullptr;
    const uint8_t* under_pointer = nullptr; // 1 where the arrow covers the frame; nullptr when nothing does
    int width = FRAME_WIDTH, height = FRAME_HEIGHT;

    uint8_t at(int x, int y) const
    {
        return x < 0 || y < 0 || x >= width || y >= height ? NOT_A_COLOUR : pixels[y * width + x];
    }
    bool hidden(int x, int y) const
    {
        return under_pointer != nullptr && x >= 0 && y >= 0 && x < width && y < height && under_pointer[y * width + x] != 0;
    }
};

// A window's pixels as 0xRRGGBB, rows top to bottom.
struct rgb_image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// The 640 x 480 (or 640 x 350) frame recovered from a window's pixels.
struct frame_picture {
    int height = FRAME_HEIGHT;       // the frame's lines
    bool rows_repeated = false;      // a 350-line frame shown 480 lines high
    int window_width = 0, window_height = 0;
    int scale = 0;                   // window pixels a frame pixel, 0 when the window is too small
    int offset_x = 0, offset_y = 0;  // where the frame's top left corner falls in the window
    int bad_blocks = 0;              // frame pixels whose block is not one standard colour
    bool borders_black = false;      // every window pixel outside the frame black
    std::vector<uint8_t> pixels = std::vector<uint8_t>(FRAME_WIDTH * FRAME_HEIGHT, NOT_A_COLOUR);

    bool pointer_seen = false;       // the game's arrow, found in the frame
    int pointer_x = 0, pointer_y = 0;
    std::vector<uint8_t> under_pointer = std::vector<uint8_t>(FRAME_WIDTH * FRAME_HEIGHT, 0);

    uint8_t at(int x, int y) const { return view().at(x, y); }
    bool hidden(int x, int y) const { return view().hidden(x, y); }
    frame_view view() const { return frame_view{pixels.data(), under_pointer.data(), FRAME_WIDTH, height}; }
    operator frame_view() const { return view(); }
    // A frame shown whole: every block one standard colour, black around it.
    bool whole() const { return scale > 0 && bad_blocks == 0 && borders_black; }
    // Nothing but black: a window not drawn into yet looks like this.
    bool blank() const;
};

// How a window shows a frame of frame_height lines: as they are, or, with
// rows_repeated, a 350-line frame with its rows repeated to the 4:3 height
// of 480, picture row s showing frame row floor((2s + 1) * 350 / 960).
int picture_lines(int frame_height, bool rows_repeated);
int frame_row_shown(int picture_row, int frame_height, bool rows_repeated);
// The middle picture row of those that show frame row y.
int middle_picture_row(int y, int frame_height, bool rows_repeated);

// The scale and centring the game uses for a window of this size: the
// largest whole number that fits (at least 1), the picture centred.
void frame_placement(int window_width, int window_height, int& scale, int& offset_x, int& offset_y,
                     int frame_height = FRAME_HEIGHT, bool rows_repeated = false);

// The frame of 640 x frame_height pixels a window shows; every picture row
// that shows a frame row must show it alike.
frame_picture read_frame(const rgb_image& window, int frame_height = FRAME_HEIGHT, bool rows_repeated = false);

// Same frame pixels, apart from those inside any of the given rectangles
// (x, y, width, height in frame pixels); frames of two heights differ.
struct frame_rect {
    int x, y, width, height;
};
bool same_pixels(const frame_view& a, const frame_view& b, const std::vector<frame_rect>& except,
                 std::string& difference);

// The board as the game lays it out.
struct board_geometry {
    int columns, rows, left, top;
    int x0(int column) const { return left + 15 * column; }
    int y0(int row) const { return top + 15 * row; }
    // The range the game confines its pointer to.
    int pointer_right() const { return left + 15 * columns - 3; }
    int pointer_bottom() const { return top + 15 * rows - 3; }
};
// On the screen of this many lines: a board of fewer rows than the
// default (28 on the 480-line screen from y 30, 20 on the 350-line one
// from y 25) is centred inside the default rows.
board_geometry board_of(int columns, int rows, int frame_height = FRAME_HEIGHT);

enum class square_look { raised, sunken, other };
enum class square_mark { none, mine, maybe, other };

std::ostream& operator<<(std::ostream& out, square_look look);
std::ostream& operator<<(std::ostream& out, square_mark mark);

// Judged on every edge pixel and every face pixel the arrow leaves visible.
square_look look_of(const frame_view& frame, const board_geometry& board, int column, int row);
square_mark mark_of(const frame_view& frame, const board_geometry& board, int column, int row);
// Whether the square shows a mine as a loss shows it: the full block of the
// font in light red from (2, 3) of the square, and over it the black star
// whose cell starts one pixel right and one down; every pixel of both.
bool mine_shown(const frame_view& frame, const board_geometry& board, int column, int row);

// One letter a square, a row a line: R raised, S sunken, ? anything else;
// for failure messages.
std::string board_map(const frame_view& frame, const board_geometry& board);
bool every_square(const frame_view& frame, const board_geometry& board, square_look look);
// Every square raised with the mine mark, as a won board of mines only shows.
bool every_square_mine_marked(const frame_view& frame, const board_geometry& board);

// The text of count 8 x 8 cells starting at x, centred on the line y, in the
// given colour over black: each cell read as the glyph of the game's font it
// shows, '?' where it shows none.
std::string read_text(const frame_view& frame, int x, int y_centre, int count, uint8_t colour);

// The status lines, "Mines: %4d" and " Time: %4d" at x 0, centred 10 lines
// above and below the middle line of the screen: 229 and 249 on the
// 480-line screen, 164 and 184 on the 350-line one. Each is read at the
// place it has on a screen as high as the frame read.
constexpr int mines_line_y(int frame_height) { return (frame_height - 1) / 2 - 10; }
constexpr int time_line_y(int frame_height) { return (frame_height - 1) / 2 + 10; }
constexpr int MINES_LINE_Y = mines_line_y(FRAME_HEIGHT);
constexpr int TIME_LINE_Y = time_line_y(FRAME_HEIGHT);
std::string mines_line(const frame_view& frame, uint8_t colour = LIGHTRED);
std::string time_line(const frame_view& frame, uint8_t colour);
// The seconds the time line shows in that colour, or -1 if it shows no time.
int time_shown(const frame_view& frame, uint8_t colour);
// Where the time line's text lies, to leave it out of comparisons.
frame_rect time_line_rect(int frame_height = FRAME_HEIGHT);
