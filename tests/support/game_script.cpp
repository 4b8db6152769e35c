// Scripted play and screen reading for the game tests.
#include "support/game_script.h"

#include "app/app.h"
#include "field/field.h"
#include "hosts/scripted/scripted_host.h"

// Turns a player's actions into timed events for the scripted host, and judges the framebuffer
// with the shared frame readers. Each input goes out at the virtual time t, which then moves on by
// step_ms, so inputs happen in the order they are called; a pause only moves t. Squares are found
// from the board's origin alone, so a test must take the origin for its own screen and row count.
board_origin vga_board(int16_t board_rows)
{
    return {100, static_cast<int16_t>(30 + (28 - board_rows) * 15 / 2)};
}

// The product is formed before the halving, so an odd number of spare rows rounds down by half a
// pixel only: 19 rows start at 25 + 15 / 2 = 32.
board_origin ega_board(int16_t board_rows)
{
    return {100, static_cast<int16_t>(25 + (20 - board_rows) * 15 / 2)};
}

void game_script::move_to(int16_t x, int16_t y)
{
    scripted_move(t, x, y);
    t += step_ms;
}

void game_script::point_at(int16_t col, int16_t row)
{
    // Squares are 15 pixels wide, so 7 is the middle one: column 2 of a board at 100 is pointed at
    // in x 137.
    move_to(static_cast<int16_t>(board.left + 15 * col + 7), static_cast<int16_t>(board.top + 15 * row + 7));
}

void game_script::press(int16_t button)
{
    scripted_button(t, button, true);
    t += step_ms;
}

void game_script::release(int16_t button)
{
    scripted_button(t, button, false);
    t += step_ms;
}

void game_script::click(int16_t col, int16_t row)
{
    point_at(col, row);
    press(0);
    release(0);
}

void game_script::right_click(int16_t col, int16_t row)
{
    point_at(col, row);
    press(1);
    release(1);
}

void game_script::both_click(int16_t col, int16_t row)
{
    point_at(col, row);
    press(0);
    press(1);
    release(0);
    release(1);
}

void game_script::open_all_but_last(int16_t width)
{
    auto last = static_cast<int16_t>(width - 1);
    right_click(last, 0);
    click(0, 0);
    // The mark goes from mine to possible mine to none, so clearing the one set before the fill
    // takes two more right clicks.
    right_click(last, 0);
    right_click(last, 0);
}

void game_script::key(uint8_t code)
{
    scripted_key(t, code);
    t += step_ms;
}

void game_script::pause(int64_t ms)
{
    t += ms;
}

frame_view screen_view()
{
    // The view points into the live framebuffer, so it shows whatever is drawn later too.
    return frame_view{framebuffer, nullptr, SCREEN_WIDTH, screen_height};
}

namespace {

board_geometry geometry_of(board_origin board)
{
    // No size is given: placing a single square needs only left and top. Readers that walk the
    // whole board would find no squares here.
    return board_geometry{0, 0, board.left, board.top};
}

} // namespace

square_look look_of(board_origin board, int16_t col, int16_t row)
{
    return look_of(screen_view(), geometry_of(board), col, row);
}

square_mark mark_of(board_origin board, int16_t col, int16_t row)
{
    return mark_of(screen_view(), geometry_of(board), col, row);
}

uint8_t mark_colour(board_origin board, int16_t col, int16_t row)
{
    switch (mark_of(board, col, row)) {
    case square_mark::none: return LIGHTGRAY;
    case square_mark::mine: return LIGHTRED;
    case square_mark::maybe: return LIGHTBLUE;
    default: return NOT_A_COLOUR;
    }
}

uint8_t centre_colour(board_origin board, int16_t col, int16_t row)
{
    switch (mark_of(board, col, row)) {
    case square_mark::none: return LIGHTGRAY;
    case square_mark::mine:
    case square_mark::maybe: return YELLOW;
    default: return NOT_A_COLOUR;
    }
}

bool shows_text(int16_t x0, int16_t y0, const std::string& text, uint8_t colour)
{
    // read_text wants the middle line of the cells, 4 below their top.
    return read_text(screen_view(), x0, y0 + 4, static_cast<int>(text.size()), colour) == text;
}

bool mines_line_reads(const std::string& text, uint8_t colour)
{
    // A status line is 7 characters and a 4-wide number; without the length check a shorter text
    // would pass as a mere beginning.
    return text.size() == 11 && shows_text(0, static_cast<int16_t>(screen_maxy / 2 - 10 - 4), text, colour);
}

bool time_line_reads(const std::string& text, uint8_t colour)
{
    return text.size() == 11 && shows_text(0, static_cast<int16_t>(screen_maxy / 2 + 10 - 4), text, colour);
}

bool line_is_blank(int16_t y_centre)
{
    for (int16_t y = static_cast<int16_t>(y_centre - 4); y < y_centre + 4; y++) {
        // The 11 cells of a status line take 88 pixels, and the board begins at 100.
        for (int16_t x = 0; x < 100; x++) {
            if (pixel_at(x, y) != BLACK) {
                return false;
            }
        }
    }
    return true;
}

int64_t start_with_field(const std::vector<std::string>& args, bool (*wanted)())
{
    for (int64_t start = 1700000000; start < 1700000000 + 5000; start++) {
        scripted_options options;
        options.start_seconds = start;
        scripted_setup(options);
        scripted_stop_at(1);
        scripted_run(args);
        if (wanted()) {
            return start;
        }
    }
    return -1;
}
