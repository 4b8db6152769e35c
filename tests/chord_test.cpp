// Button changes that arrive within one burst of input. Both buttons pressed
// and let go, in each of the four orders: the game sees both held and then
// none, as a driver sampling the buttons would, so over a closed square
// nothing happens and over an opened one the squares around it open. A left
// click and a right click, or a release, a move and a press: each is played
// as it came, so the left click opens its square.
#include <gtest/gtest.h>

#include <vector>

#include "app/app.h"
#include "field/field.h"
#include "hosts/scripted/scripted_host.h"
#include "play/play.h"
#include "support/game_script.h"

namespace {

struct chord_order {
    const char* name;
    int16_t first_down, first_up;
};

const chord_order orders[] = {
    {"LeftDownFirstLeftUpFirst", 0, 0},
    {"LeftDownFirstRightUpFirst", 0, 1},
    {"RightDownFirstLeftUpFirst", 1, 0},
    {"RightDownFirstRightUpFirst", 1, 1},
};

// Queues the four button changes of a chord for one moment.
void chord_in_one_burst(game_script& script, const chord_order& order)
{
    auto other = [](int16_t button) { return static_cast<int16_t>(1 - button); };
    scripted_button(script.t, order.first_down, true);
    scripted_button(script.t, other(order.first_down), true);
    scripted_button(script.t, order.first_up, false);
    scripted_button(script.t, other(order.first_up), false);
    script.t += script.step_ms;
}

class OneBurstChord : public ::testing::TestWithParam<chord_order> {};

TEST_P(OneBurstChord, OverAClosedSquareDoesNothing)
{
    scripted_setup();
    game_script script{vga_board(1)};
    script.point_at(2, 0);
    chord_in_one_burst(script, GetParam());
    script.pause(100);
    scripted_result result = scripted_run({"minehunt", "5", "1", "-1"});
    ASSERT_FALSE(result.exited);
    for (int16_t col = 0; col < 5; col++) {
        EXPECT_EQ(cell_at(col, 0).opened, 0) << "square " << col << " opened";
        EXPECT_EQ(cell_at(col, 0).mark, MARK_NONE) << "square " << col << " marked";
        EXPECT_EQ(look_of(script.board, col, 0), square_look::raised) << "square " << col;
    }
    EXPECT_EQ(mines_left, -1);
}

TEST_P(OneBurstChord, OverAnOpenedSquareOpensAroundIt)
{
    // 5 x 1 without mines: (4, 0) closed beside the opened (3, 0).
    scripted_setup();
    game_script script{vga_board(1)};
    script.open_all_but_last(5);
    script.point_at(3, 0);
    int64_t before = script.t;
    chord_in_one_burst(script, GetParam());
    script.pause(100);
    scripted_check_at(before, [] { EXPECT_EQ(cell_at(4, 0).opened, 0) << "not yet closed before the chord"; });
    scripted_result result = scripted_run({"minehunt", "5", "1", "-1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(cell_at(4, 0).opened, 1) << "the chord did not open around (3, 0)";
    EXPECT_EQ(look_of(script.board, 4, 0), square_look::sunken);
    EXPECT_EQ(cell_at(4, 0).mark, MARK_NONE);
}

INSTANTIATE_TEST_SUITE_P(, OneBurstChord, ::testing::ValuesIn(orders),
                         [](const ::testing::TestParamInfo<chord_order>& tested) { return tested.param.name; });

// A left click and then a right click, all four changes in one burst, over
// a closed square of the mine-free row: the left click opens it (and with
// it the row), and the right one then finds it open and marks nothing.
TEST(OneBurstClicks, ALeftClickThenARightClickOpensTheSquare)
{
    scripted_setup();
    game_script script{vga_board(1)};
    script.point_at(2, 0);
    for (auto [button, down] : {std::pair{0, true}, {0, false}, {1, true}, {1, false}}) {
        scripted_button(script.t, static_cast<int16_t>(button), down);
    }
    script.pause(100);
    scripted_result result = scripted_run({"minehunt", "5", "1", "-1"});
    ASSERT_FALSE(result.exited);
    for (int16_t col = 0; col < 5; col++) {
        EXPECT_EQ(cell_at(col, 0).opened, 1) << "square " << col << " not opened";
        EXPECT_EQ(cell_at(col, 0).mark, MARK_NONE) << "square " << col << " marked";
        EXPECT_EQ(look_of(script.board, col, 0), square_look::sunken) << "square " << col;
    }
    EXPECT_EQ(mines_left, -1);
    EXPECT_TRUE(mines_line_reads("Mines:   -1", LIGHTRED));
}

// Mine-free squares with a count, column by column; at least ten of them.
std::vector<std::pair<int16_t, int16_t>> numbered_squares()
{
    std::vector<std::pair<int16_t, int16_t>> found;
    for (int16_t col = 0; col < columns; col++) {
        for (int16_t row = 0; row < rows; row++) {
            uint8_t content = cell_at(col, row).content;
            if (content != MINE && content != 0) {
                found.emplace_back(col, row);
            }
        }
    }
    return found;
}

// The left button held over a numbered square; then in one burst it is let
// go, the pointer moves two squares on and the right button goes down: the
// first square opens where the release happened, and the second gets the
// mark of the right press.
TEST(OneBurstClicks, AReleaseAMoveAndAPressEachTakeEffectWhereTheyHappened)
{
    const std::vector<std::string> args{"minehunt", "10", "10", "20"};
    int64_t start = start_with_field(args, [] {
        auto numbered = [](int16_t col) { return cell_at(col, 0).content != MINE && cell_at(col, 0).content != 0; };
        return numbered(1) && numbered(3);
    });
    ASSERT_NE(start, -1);
    scripted_options options;
    options.start_seconds = start;
    scripted_setup(options);
    game_script script{vga_board(10)};
    script.point_at(1, 0);
    script.press(0);
    int64_t burst_at = script.t;
    scripted_button(burst_at, 0, false);
    scripted_move(burst_at, static_cast<int16_t>(script.board.left + 15 * 3 + 7),
                  static_cast<int16_t>(script.board.top + 7));
    scripted_button(burst_at, 1, true);
    script.pause(40);
    script.release(1);
    script.pause(100);
    scripted_result result = scripted_run(args);
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(cell_at(1, 0).opened, 1) << "the released square popped back up unopened";
    EXPECT_EQ(look_of(script.board, 1, 0), square_look::sunken);
    EXPECT_EQ(cell_at(3, 0).opened, 0);
    EXPECT_EQ(cell_at(3, 0).mark, MARK_MINE) << "the right press two squares on marked nothing";
    EXPECT_EQ(mines_left, 19);
}

// Ten numbered squares, each given a left click and a right click in one
// burst (the way `xdotool mousedown 1 mouseup 1 mousedown 3 mouseup 3` sends
// them): every one opens and none is marked.
TEST(OneBurstClicks, TenLeftAndRightClickBurstsOpenTenNumberedSquares)
{
    const std::vector<std::string> args{"minehunt", "10", "10", "20"};
    int64_t start = start_with_field(args, [] { return numbered_squares().size() >= 10; });
    ASSERT_NE(start, -1);
    std::vector<std::pair<int16_t, int16_t>> squares = numbered_squares();
    squares.resize(10);
    scripted_options options;
    options.start_seconds = start;
    scripted_setup(options);
    game_script script{vga_board(10)};
    for (auto [col, row] : squares) {
        script.point_at(col, row);
        for (auto [button, down] : {std::pair{0, true}, {0, false}, {1, true}, {1, false}}) {
            scripted_button(script.t, static_cast<int16_t>(button), down);
        }
        script.pause(script.step_ms);
    }
    script.pause(100);
    scripted_result result = scripted_run(args);
    ASSERT_FALSE(result.exited);
    for (auto [col, row] : squares) {
        EXPECT_EQ(cell_at(col, row).opened, 1) << "square " << col << "," << row << " not opened";
        EXPECT_EQ(cell_at(col, row).mark, MARK_NONE) << "square " << col << "," << row << " marked";
    }
    EXPECT_EQ(mines_left, 20);
}

} // namespace
