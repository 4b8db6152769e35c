// The web host's touch gestures against the game itself: the finger's
// down, moves and lift go through the host's own gesture code, and what it
// hands on reaches the game on the scripted host, each button change at a
// moment of its own, as the page hands them over in polls of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/app.h"
#include "field/field.h"
#include "hosts/scripted/scripted_host.h"
#include "hosts/web/web_touch.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "support/game_script.h"

namespace {

int felt_count = 0;

// What the gesture code hands on becomes scripted input at its own moment.
void to_script(const touch_event& event)
{
    auto at = static_cast<int64_t>(std::ceil(event.at_ms));
    switch (event.kind) {
    case touch_kind::move: scripted_move(at, event.x, event.y); break;
    case touch_kind::button: scripted_button(at, event.button, event.down); break;
    case touch_kind::key: scripted_key(at, event.key); break;
    }
    felt_count += event.felt ? 1 : 0;
}

// A finger on the board of a game with these arguments; times in virtual ms.
struct finger {
    board_origin board;
    int16_t columns;
    int16_t rows;
    int64_t t = 100;

    finger(board_origin origin, int16_t board_columns, int16_t board_rows)
        : board(origin), columns(board_columns), rows(board_rows)
    {
        touch_reset();
        touch_awaiting_key(false);
        touch_attach(to_script);
        // The pointer's range the program sets: the board, two pixels short.
        touch_board(board.left, board.top, static_cast<int16_t>(board.left + 15 * columns - 3),
                    static_cast<int16_t>(board.top + 15 * rows - 3));
        felt_count = 0;
    }

    int16_t x_of(int16_t col, int16_t dx = 7) const { return static_cast<int16_t>(board.left + 15 * col + dx); }
    int16_t y_of(int16_t row, int16_t dy = 7) const { return static_cast<int16_t>(board.top + 15 * row + dy); }

    void tap(int16_t col, int16_t row)
    {
        touch_down(1, x_of(col), y_of(row), static_cast<double>(t));
        // A finger rolls a little on its square before it lifts.
        touch_move(1, x_of(col, 9), y_of(row, 8), static_cast<double>(t + 60));
        touch_up(1, x_of(col, 9), y_of(row, 8), static_cast<double>(t + 120));
        t += 300;
    }

    void long_press(int16_t col, int16_t row)
    {
        touch_down(1, x_of(col), y_of(row), static_cast<double>(t));
        touch_time(static_cast<double>(t + 200));
        touch_time(static_cast<double>(t + 400));
        touch_time(static_cast<double>(t + 500));
        touch_up(1, x_of(col), y_of(row), static_cast<double>(t + 700));
        t += 900;
    }
};

bool every_square(int16_t columns, int16_t rows, board_origin board, square_look look)
{
    for (int16_t c = 0; c < columns; c++) {
        for (int16_t r = 0; r < rows; r++) {
            if (look_of(board, c, r) != look) {
                return false;
            }
        }
    }
    return true;
}

bool square_has(board_origin board, int16_t col, int16_t row, uint8_t colour)
{
    for (int16_t y = 0; y < 15; y++) {
        for (int16_t x = 0; x < 15; x++) {
            if (pixel_at(static_cast<int16_t>(board.left + 15 * col + x),
                         static_cast<int16_t>(board.top + 15 * row + y)) == colour) {
                return true;
            }
        }
    }
    return false;
}

const std::vector<std::string> NO_MINES = {"minehunt", "5", "5", "-1"};

TEST(Touch, ATapOpensAClosedSquareAndFloodsABoardWithoutMines)
{
    scripted_setup();
    finger f(vga_board(5), 5, 5);
    f.tap(2, 2);
    scripted_result result = scripted_run(NO_MINES);
    ASSERT_FALSE(result.exited);
    EXPECT_TRUE(every_square(5, 5, vga_board(5), square_look::sunken));
    EXPECT_EQ(felt_count, 0);
}

TEST(Touch, LongPressesCycleTheMarkAndATapLeavesAMineMarkClosed)
{
    scripted_setup();
    finger f(vga_board(5), 5, 5);
    const board_origin board = vga_board(5);
    struct step {
        bool long_press;
        uint8_t mark; // at the disc's ring afterwards
    };
    const step steps[] = {
        {true, LIGHTRED},
        {false, LIGHTRED},
        {true, LIGHTBLUE},
        {true, LIGHTGRAY},
    };
    for (const step& s : steps) {
        if (s.long_press) {
            f.long_press(3, 2);
        } else {
            f.tap(3, 2);
        }
        // The finger lifted: the pointer rests elsewhere for the look.
        touch_down(2, f.x_of(0), f.y_of(4), static_cast<double>(f.t));
        touch_cancel(2);
        f.t += 100;
        scripted_check_at(f.t - 10, [s, board] {
            EXPECT_EQ(look_of(board, 3, 2), square_look::raised);
            EXPECT_EQ(mark_colour(board, 3, 2), s.mark) << (s.long_press ? "after a long press" : "after a tap");
        });
    }
    scripted_result result = scripted_run(NO_MINES);
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(felt_count, 3) << "each long press vibrates once";
    EXPECT_EQ(look_of(board, 2, 2), square_look::raised) << "nothing else opened";
}

TEST(Touch, AFingerThatLeavesItsSquareOnlyMovesThePointer)
{
    scripted_setup();
    finger f(vga_board(5), 5, 5);
    // Held past the long press's moment after leaving; and back again before lifting.
    touch_down(1, f.x_of(2), f.y_of(2), 100);
    touch_move(1, f.x_of(3), f.y_of(2), 200);
    touch_time(600);
    touch_move(1, f.x_of(2), f.y_of(2), 700);
    touch_up(1, f.x_of(2), f.y_of(2), 750);
    // A quick slide to the next square and a lift there.
    touch_down(1, f.x_of(1), f.y_of(1), 1000);
    touch_move(1, f.x_of(1, 16), f.y_of(1), 1050);
    touch_up(1, f.x_of(1, 16), f.y_of(1), 1100);
    scripted_stop_at(1500);
    scripted_result result = scripted_run(NO_MINES);
    ASSERT_FALSE(result.exited);
    const board_origin board = vga_board(5);
    EXPECT_TRUE(every_square(5, 5, board, square_look::raised));
    for (int16_t c = 0; c < 5; c++) {
        EXPECT_EQ(mark_colour(board, c, 1), LIGHTGRAY);
        EXPECT_EQ(mark_colour(board, c, 2), LIGHTGRAY);
    }
    EXPECT_EQ(felt_count, 0);
}

TEST(Touch, AfterAGameATapIsTheKeyForTheNextOne)
{
    // One mine in two squares: the first tap ends the game, won or lost.
    const std::vector<std::string> args = {"minehunt", "2", "1", "1"};
    scripted_setup();
    const board_origin board = vga_board(1);
    finger f(board, 2, 1);
    f.tap(0, 0);
    // The web host hears that the program waits for its key, as the page does.
    scripted_check_at(f.t, [&f, board] {
        EXPECT_TRUE(scripted_awaiting_key());
        EXPECT_NE(look_of(board, 0, 0), square_look::raised);
        touch_awaiting_key(scripted_awaiting_key());
        f.tap(1, 0);
        touch_awaiting_key(false);
        f.t += 200;
        scripted_stop_at(f.t);
    });
    f.t += 10;
    scripted_result result = scripted_run(args);
    ASSERT_FALSE(result.exited);
    EXPECT_FALSE(scripted_awaiting_key());
    EXPECT_EQ(look_of(board, 0, 0), square_look::raised) << "a new game";
    EXPECT_EQ(look_of(board, 1, 0), square_look::raised) << "whose first square the tap did not open";
}

// Four squares in a row, mines at both ends: the second shows a 1.
const std::vector<std::string> ENDS = {"minehunt", "4", "1", "2"};

int64_t start_with_mines_at_the_ends()
{
    return start_with_field(ENDS, [] { return cell_at(0, 0).content == MINE && cell_at(3, 0).content == MINE; });
}

TEST(Touch, ATapOnAnOpenedNumberWithItsMineMarkedOpensAroundIt)
{
    int64_t start = start_with_mines_at_the_ends();
    ASSERT_GT(start, 0);
    scripted_options options;
    options.start_seconds = start;
    scripted_setup(options);
    const board_origin board = vga_board(1);
    finger f(board, 4, 1);
    f.tap(1, 0);
    scripted_check_at(f.t, [board] {
        EXPECT_EQ(look_of(board, 1, 0), square_look::sunken) << "the number opened";
        EXPECT_EQ(look_of(board, 2, 0), square_look::raised) << "and nothing beside it";
    });
    f.long_press(0, 0);
    f.tap(1, 0);
    f.t += 200;
    scripted_stop_at(f.t);
    scripted_result result = scripted_run(ENDS);
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(look_of(board, 2, 0), square_look::sunken) << "opened around the 1";
    EXPECT_EQ(closed_safe, 0);
    EXPECT_TRUE(scripted_awaiting_key()) << "the last safe square won the game";
}

TEST(Touch, ATapOnAMineLoses)
{
    int64_t start = start_with_mines_at_the_ends();
    ASSERT_GT(start, 0);
    scripted_options options;
    options.start_seconds = start;
    scripted_setup(options);
    const board_origin board = vga_board(1);
    finger f(board, 4, 1);
    f.tap(3, 0);
    f.t += 200;
    scripted_stop_at(f.t);
    scripted_result result = scripted_run(ENDS);
    ASSERT_FALSE(result.exited);
    EXPECT_TRUE(scripted_awaiting_key());
    EXPECT_TRUE(square_has(board, 3, 0, LIGHTRED)) << "the mine shown";
    EXPECT_TRUE(square_has(board, 0, 0, LIGHTRED)) << "every mine shown";
    EXPECT_EQ(look_of(board, 1, 0), square_look::raised) << "a loss, not a win: the safe squares stay closed";
}

} // namespace
