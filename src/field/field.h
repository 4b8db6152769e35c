// The minefield: one plain record per square in one block, stored column by
// column, the neighbour order every walk uses, and the count of mine-free
// squares still closed.
#pragma once

#include <cstdint>

#include "app/app.h"

struct cell {
    uint8_t content; // 0..8 mines around, or MINE
    uint8_t opened;  // 1 once opened
    uint8_t pressed; // 1 while shown pushed in under the left button
    uint8_t mark;    // MARK_NONE, MARK_MINE or MARK_MAYBE
};

inline constexpr uint8_t MINE = 207;
inline constexpr uint8_t MARK_NONE = 0;
inline constexpr uint8_t MARK_MINE = 1;
inline constexpr uint8_t MARK_MAYBE = 2;

// columns x rows cells; the cell of column c, row r is field[c * rows + r].
extern cell* field;

// Mine-free squares not yet opened, less one while a square is pushed in.
extern int16_t closed_safe;

// The neighbour order: up-left, up, up-right, right, left, down-left, down,
// down-right (right before left in the middle row).
inline constexpr int16_t NEIGHBOUR_COLUMN[8] = {-1, 0, 1, 1, -1, -1, 0, 1};
inline constexpr int16_t NEIGHBOUR_ROW[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

inline bool in_bounds(int16_t column, int16_t row)
{
    return column >= 0 && column < columns && row >= 0 && row < rows;
}

inline cell& cell_at(int16_t column, int16_t row)
{
    return field[column * rows + row];
}

void new_field(int16_t count);
void open_square(int16_t column, int16_t row);
int16_t open_surrounding(int16_t column, int16_t row);
