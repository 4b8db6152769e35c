// Writing scripted games the way a player plays: point at a square, press
// and release buttons, type keys, let time pass. And reading the screen the
// way a player sees it: how a square is drawn, what a status line says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "support/frame_reading.h"

// The board's origin for a board of this many rows (centred on the screen's
// default rows), as the player sees it.
struct board_origin {
    int16_t left, top;
};
board_origin vga_board(int16_t rows);
board_origin ega_board(int16_t rows);

struct game_script {
    board_origin board;
    int64_t t = 100;       // virtual time of the next input, ms
    int64_t step_ms = 20;  // between two inputs

    void point_at(int16_t col, int16_t row);
    void move_to(int16_t x, int16_t y);
    void press(int16_t button);
    void release(int16_t button);
    void click(int16_t col, int16_t row);       // left press and release
    void right_click(int16_t col, int16_t row);
    void both_click(int16_t col, int16_t row);  // left and right down, then both up
    void key(uint8_t code);
    // On a mine-free row (`minehunt 5 1 -1`): the last square kept out of
    // the fill by a mark that is then taken off, so it is a closed square
    // beside the opened one before it.
    void open_all_but_last(int16_t width);
    void pause(int64_t ms);
};

// The framebuffer as the screen readers of frame_reading.h read it: the
// rows of the current graphics mode, nothing hidden.
frame_view screen_view();

// How a square looks on the framebuffer, by the same strict rules as in a
// window: every edge pixel, and for a raised square every face pixel.
square_look look_of(board_origin board, int16_t col, int16_t row);
square_mark mark_of(board_origin board, int16_t col, int16_t row);
// The colour of the disc (LIGHTGRAY for none) and of its centre on a raised
// face drawn exactly as one of the three marks; NOT_A_COLOUR for any other
// face.
uint8_t mark_colour(board_origin board, int16_t col, int16_t row);
uint8_t centre_colour(board_origin board, int16_t col, int16_t row);

// Whether the 8 x 8 cells at (x0, y0) show exactly this text in this colour
// over black (only set glyph pixels in the colour).
bool shows_text(int16_t x0, int16_t y0, const std::string& text, uint8_t colour);

// Status lines, for the screen in use.
bool mines_line_reads(const std::string& text, uint8_t colour);
bool time_line_reads(const std::string& text, uint8_t colour);
bool line_is_blank(int16_t y_centre);

// Searches start times from the default on until the field built for the
// first game satisfies the test, and returns that start time.
struct cell;
int64_t start_with_field(const std::vector<std::string>& args, bool (*wanted)());
