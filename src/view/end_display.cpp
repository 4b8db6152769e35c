// The last drawing of a game. A loss shows where every mine lay (a red block
// with a black star, over whatever the square showed) and crosses out every
// wrong mine mark; a win puts the mine mark on every mine.
#include "app/app.h"
#include "devices/mouse.h"
#include "field/field.h"
#include "platform/graphics.h"
#include "view/view.h"

void show_mines()
{
    mouse_hide(); // stays hidden until the next game
    static const char block[2] = {static_cast<char>(219), '\0'};
    for (int16_t col = 0; col < columns; col++) {
        for (int16_t row = 0; row < rows; row++) {
            int16_t x0 = static_cast<int16_t>(board_left + col * SQUARE_PITCH);
            int16_t y0 = static_cast<int16_t>(board_top + row * SQUARE_PITCH);
            int16_t x1 = static_cast<int16_t>(x0 + 14);
            int16_t y1 = static_cast<int16_t>(y0 + 14);
            const cell& square = cell_at(col, row);
            if (square.content == MINE) {
                settextjustify(CENTER_TEXT, CENTER_TEXT);
                setcolor(LIGHTRED);
                outtextxy(static_cast<int16_t>(x0 + 6), static_cast<int16_t>(y0 + 7), block);
                setcolor(BLACK);
                outtextxy(static_cast<int16_t>(x0 + 7), static_cast<int16_t>(y0 + 8), "*");
            } else if (square.mark == MARK_MINE) {
                setcolor(YELLOW);
                line(x0, y0, x1, y1);
                line(x0, y1, x1, y0);
            }
        }
    }
}

void flag_mines()
{
    for (int16_t col = static_cast<int16_t>(columns - 1); col >= 0; col--) {
        for (int16_t row = static_cast<int16_t>(rows - 1); row >= 0; row--) {
            if (cell_at(col, row).content == MINE) {
                cell_at(col, row).mark = MARK_MINE;
                draw_square(col, row, 1);
            }
        }
    }
}
