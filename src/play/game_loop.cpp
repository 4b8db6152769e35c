// One game: a busy polling loop that, each pass, tests for a key, tests for
// the win, refreshes the status lines, reads the mouse and turns the buttons
// into at most one action on the square under the pointer. Latches stop the
// right-button and both-buttons actions repeating while held. The loop never
// waits itself; the platform lets the host sleep when a pass finds nothing.
#include "app/app.h"
#include "devices/mouse.h"
#include "field/field.h"
#include "platform/console.h"
#include "play/play.h"
#include "view/view.h"

int16_t mines_left = 0;
game_outcome last_game = {false, false, 0};

namespace {

constexpr int16_t NO_SQUARE = -1;

// Every ending hides the pointer once and returns the next key.
int16_t finish()
{
    mouse_hide();
    return key_read();
}

} // namespace

int16_t play_game()
{
    int16_t previous_column = NO_SQUARE;
    int16_t previous_row = 0;
    int16_t right_latch = 0;
    int16_t both_latch = 0;
    status_counters status;

    mouse_show();
    start_status(status);
    last_game = {false, false, 0};

    for (;;) {
        if (key_waiting()) {
            return finish(); // nothing drawn; the key read is the one waiting
        }
        if (closed_safe == 0 && mouse_buttons == 0) {
            draw_win_status(status);
            flag_mines();
            last_game = {true, true, status.elapsed};
            return finish();
        }
        refresh_status(status);

        mouse_read();
        mouse_buttons &= 3;
        int16_t column = static_cast<int16_t>((mouse_x - board_left) / SQUARE_PITCH);
        int16_t row = static_cast<int16_t>((mouse_y - board_top) / SQUARE_PITCH);

        if (previous_column == NO_SQUARE) {
            previous_column = column;
            previous_row = row;
        }
        if (column != previous_column || row != previous_row) {
            cell& left_behind = cell_at(previous_column, previous_row);
            if (left_behind.pressed && !left_behind.opened) {
                left_behind.pressed = 0;
                closed_safe = static_cast<int16_t>(closed_safe + 1);
                draw_square(previous_column, previous_row, 1);
            }
            previous_column = column;
            previous_row = row;
        }
        if (mouse_buttons == 0) {
            right_latch = 0;
            both_latch = 0;
        }

        cell& square = cell_at(column, row);
        if (mouse_buttons == 2 && !square.opened && right_latch != 2) {
            right_latch = 2;
            mouse_hide();
            // A mark change ends a press preview: the square is redrawn
            // raised, so it gives back what its sunken preview took off
            // closed_safe. Otherwise a mine-marked mine-free square could
            // stay pushed in and let the win test see 0 too early.
            if (square.pressed) {
                square.pressed = 0;
                closed_safe = static_cast<int16_t>(closed_safe + 1);
            }
            square.mark = static_cast<uint8_t>((square.mark + 1) % 3);
            if (square.mark == MARK_MINE) {
                mines_left = static_cast<int16_t>(mines_left - 1);
            } else if (square.mark == MARK_MAYBE) {
                mines_left = static_cast<int16_t>(mines_left + 1);
            }
            draw_square(column, row, 1);
            mouse_show();
        } else if (mouse_buttons == 1 && !square.opened && !square.pressed && square.mark != MARK_MINE) {
            square.pressed = 1;
            draw_square(column, row, 0);
        } else if (mouse_buttons == 0 && !square.opened && square.pressed && square.mark != MARK_MINE) {
            if (square.content == MINE) {
                show_mines();
                last_game = {true, false, status.elapsed};
                return finish();
            }
            open_square(column, row);
        } else if (mouse_buttons == 3 && square.opened && both_latch != 3) {
            both_latch = 3;
            if (open_surrounding(column, row)) {
                show_mines();
                last_game = {true, false, status.elapsed};
                return finish();
            }
        }
    }
}
