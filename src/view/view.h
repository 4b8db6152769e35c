// The board view: where each square lies on the screen and how it is drawn
// (raised with its mark, sunken, or showing its count), and the displays at
// the end of a game.
#pragma once

#include <cstdint>

inline constexpr int16_t SQUARE_PITCH = 15;

// raised non-zero: the closed square with its mark; 0: pushed in, which
// takes one off closed_safe.
void draw_square(int16_t col, int16_t row, int16_t raised);
void draw_board();
void draw_count(int16_t col, int16_t row, uint8_t content);

// A lost game: every mine as a red block with a black star, every wrong mine
// mark crossed out in yellow. Leaves the pointer hidden.
void show_mines();

// A won game: every mine given the mine mark and redrawn.
void flag_mines();
