// Drawing the squares: the light-grey face, the raised edges (white top and
// left, dark grey bottom and right), the sunken edges (dark grey top and
// left), the mark discs with their yellow centre, and the counts in their
// colours. Every drawing hides the pointer first and shows it last.
#include "app/app.h"
#include "devices/mouse.h"
#include "field/field.h"
#include "platform/graphics.h"
#include "view/view.h"

void draw_square(int16_t col, int16_t row, int16_t raised)
{
    mouse_hide();
    int16_t x0 = static_cast<int16_t>(board_left + col * SQUARE_PITCH);
    int16_t y0 = static_cast<int16_t>(board_top + row * SQUARE_PITCH);
    int16_t x1 = static_cast<int16_t>(x0 + 14);
    int16_t y1 = static_cast<int16_t>(y0 + 14);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(x0, y0, x1, y1);
    if (raised) {
        // The white edges stop one short of the far corners, which the
        // full-length dark edges then own.
        setcolor(WHITE);
        line(x0, y0, x0, static_cast<int16_t>(y1 - 1));
        line(x0, y0, static_cast<int16_t>(x1 - 1), y0);
        setcolor(DARKGRAY);
        line(x1, y1, x0, y1);
        line(x1, y1, x1, y0);
        uint8_t mark = cell_at(col, row).mark;
        if (mark == MARK_MINE) {
            setfillstyle(SOLID_FILL, LIGHTRED);
            setcolor(LIGHTRED);
        } else if (mark == MARK_MAYBE) {
            setfillstyle(SOLID_FILL, LIGHTBLUE);
            setcolor(LIGHTBLUE);
        } else {
            setcolor(LIGHTGRAY); // an unmarked square's disc vanishes in the face
        }
        fillellipse(static_cast<int16_t>(x0 + 7), static_cast<int16_t>(y0 + 7), 3, 3);
        if (mark == MARK_MINE || mark == MARK_MAYBE) {
            setfillstyle(SOLID_FILL, YELLOW);
            setcolor(YELLOW);
            fillellipse(static_cast<int16_t>(x0 + 7), static_cast<int16_t>(y0 + 7), 1, 1);
        }
    } else {
        closed_safe = static_cast<int16_t>(closed_safe - 1);
        setcolor(DARKGRAY);
        line(x0, y0, x0, y1);
        line(x0, y0, x1, y0);
    }
    mouse_show();
}

void draw_board()
{
    mouse_hide();
    for (int16_t col = 0; col < columns; col++) {
        for (int16_t row = 0; row < rows; row++) {
            draw_square(col, row, 1);
        }
    }
    mouse_show();
}

static int16_t count_colour(uint8_t content)
{
    switch (content) {
    case 1: return LIGHTBLUE;
    case 2: return LIGHTGREEN;
    case 3: return YELLOW;
    case 4: return LIGHTRED;
    default: return LIGHTMAGENTA;
    }
}

void draw_count(int16_t col, int16_t row, uint8_t content)
{
    // '0' advanced by the count, in 8 bits: a mine's 207 gives the blank 255.
    char text[2] = {static_cast<char>(static_cast<uint8_t>('0' + content)), '\0'};
    int16_t colour = count_colour(content);
    mouse_hide();
    setcolor(colour);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(static_cast<int16_t>(board_left + col * SQUARE_PITCH + 7),
              static_cast<int16_t>(board_top + row * SQUARE_PITCH + 8), text);
    mouse_show();
}
