// Opening a square: it is marked opened and shows its count; a square with
// no mine around it opens each closed, not mine-marked neighbour in the
// neighbour order, depth first, so one release opens a whole mine-free
// region and its numbered border. The recursion is kept as an explicit stack
// of (square, next neighbour) so the largest board's 840-deep fill needs no
// deep call stack, in exactly the order the recursion would take.
#include "field/field.h"
#include "view/view.h"

namespace {

struct fill_level {
    int16_t column, row;
    int16_t next; // the neighbour to look at next, 0..8
};

fill_level fill_stack[30 * 28];

} // namespace

void open_square(int16_t column, int16_t row)
{
    int depth = 0;
    // Entering a square: opened at once, so no square is entered twice.
    auto enter = [&depth](int16_t c, int16_t r) {
        cell& square = cell_at(c, r);
        square.opened = 1;
        if (square.content != 0) {
            draw_count(c, r, square.content);
            return;
        }
        fill_stack[depth++] = fill_level{c, r, 0};
    };
    enter(column, row);
    while (depth > 0) {
        fill_level& level = fill_stack[depth - 1];
        if (level.next == 8) {
            depth--;
            continue;
        }
        int k = level.next++;
        int16_t c = static_cast<int16_t>(level.column + NEIGHBOUR_COLUMN[k]);
        int16_t r = static_cast<int16_t>(level.row + NEIGHBOUR_ROW[k]);
        if (!in_bounds(c, r) || cell_at(c, r).opened || cell_at(c, r).mark == MARK_MINE) {
            continue;
        }
        draw_square(c, r, 0);
        enter(c, r);
    }
}
