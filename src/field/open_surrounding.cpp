// Opening around an opened square with both buttons: when the mine marks
// around it match its count, every other closed neighbour is drawn pushed in
// and opened (with the flood fill); the result says whether one held a mine.
#include "field/field.h"
#include "view/view.h"

int16_t open_surrounding(int16_t column, int16_t row)
{
    int16_t marks = 0;
    for (int k = 0; k < 8; k++) {
        int16_t c = static_cast<int16_t>(column + NEIGHBOUR_COLUMN[k]);
        int16_t r = static_cast<int16_t>(row + NEIGHBOUR_ROW[k]);
        if (in_bounds(c, r) && cell_at(c, r).mark == MARK_MINE) {
            marks++;
        }
    }
    if (marks != cell_at(column, row).content) {
        return 0;
    }
    int16_t hit_mine = 0;
    for (int k = 0; k < 8; k++) {
        int16_t c = static_cast<int16_t>(column + NEIGHBOUR_COLUMN[k]);
        int16_t r = static_cast<int16_t>(row + NEIGHBOUR_ROW[k]);
        if (!in_bounds(c, r) || cell_at(c, r).opened || cell_at(c, r).mark == MARK_MINE) {
            continue;
        }
        if (cell_at(c, r).content == MINE) {
            hit_mine = 1;
        }
        draw_square(c, r, 0);
        open_square(c, r);
    }
    return hit_mine;
}
