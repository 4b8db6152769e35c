// Building the field for a new game: every cell cleared, the mines scattered
// with the pseudo-random generator (two draws per try, column first, a try
// on a mine drawn again), then the neighbour count of every mine-free square.
#include "field/field.h"

#include "platform/random.h"

cell* field = nullptr;
int16_t closed_safe = 0;

static int16_t scaled_draw(int16_t range)
{
    return static_cast<int16_t>(static_cast<int32_t>(random_next()) * range / 32768);
}

void new_field(int16_t count)
{
    closed_safe = static_cast<int16_t>(columns * rows - count);
    for (int i = 0; i < columns * rows; i++) {
        field[i] = cell{0, 0, 0, MARK_NONE};
    }
    // The command line never lets count exceed the board; the bound keeps a
    // larger one from looping for ever all the same.
    for (int16_t placed = 0; placed < count && placed < columns * rows; placed++) {
        for (;;) {
            int16_t column = scaled_draw(columns);
            int16_t row = scaled_draw(rows);
            if (cell_at(column, row).content != MINE) {
                cell_at(column, row).content = MINE;
                break;
            }
        }
    }
    for (int16_t c = static_cast<int16_t>(columns - 1); c >= 0; c--) {
        for (int16_t r = static_cast<int16_t>(rows - 1); r >= 0; r--) {
            cell& square = cell_at(c, r);
            if (square.content == MINE) {
                continue;
            }
            for (int k = 0; k < 8; k++) {
                int16_t nc = static_cast<int16_t>(c + NEIGHBOUR_COLUMN[k]);
                int16_t nr = static_cast<int16_t>(r + NEIGHBOUR_ROW[k]);
                if (in_bounds(nc, nr) && cell_at(nc, nr).content == MINE) {
                    square.content++;
                }
            }
        }
    }
}
