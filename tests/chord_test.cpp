// Both buttons pressed and let go within one burst of input, in each of the
// four orders: the game sees both held and then none, as a driver sampling
// the buttons would, so over a closed square nothing happens and over an
// opened one the squares around it open.
#include <gtest/gtest.h>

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

} // namespace
