// Quick clicks of both buttons sent as one xdotool command, so the game
// gets them together: a left click and then a right click, or the left
// button let go, the pointer moved and the right one pressed. The left
// click opens its square every time (on the mine-free board, the whole
// board): only a chord's two presses, or its two releases, share a reading
// of the mouse, so the right press never takes the left release's place.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "window_fixture.h"

namespace {

// The 5 x 5 mine-free board opened whole, nothing marked.
bool opened_unmarked(const frame_picture& frame)
{
    return every_square(frame, board_of(5, 5), square_look::sunken) && mines_line(frame) == "Mines:   -1";
}

class WindowBurst : public window_test {
protected:
    // Ten games on the 5 x 5 mine-free board, one burst each, sent by
    // `burst`: how the burst is split between the game's polls differs from
    // one to the next. Each must leave the board opened whole, nothing
    // marked; a failure shows the square at column, row. Esc then ends the
    // game with status 0.
    void play_games(const std::function<void(const board_geometry&, int game)>& burst, int column, int row)
    {
        start({"5", "5", "-1"});
        ASSERT_FALSE(HasFatalFailure());
        board_geometry board = board_of(5, 5);
        for (int game = 1; game <= 10; game++) {
            burst(board, game);
            ASSERT_FALSE(HasFatalFailure());
            park_pointer();
            EXPECT_TRUE(wait_for_picture(opened_unmarked))
                << "game " << game << ": square " << column << "," << row << " shows "
                << mark_of(last_picture(), board, column, row) << board_map(last_picture(), board) << "\nmines line '"
                << mines_line(last_picture()) << "'";
            xdotool({"key", "n"});
            ASSERT_TRUE(wait_for_picture([&](const frame_picture& frame) {
                return every_square(frame, board, square_look::raised);
            })) << "no new game after game "
                << game;
        }
        xdotool({"key", "Escape"});
        expect_exit_status(0);
    }
};

TEST_F(WindowBurst, ALeftClickThenARightClickInOneCommandOpenTheSquare)
{
    play_games(
        [&](const board_geometry& board, int) {
            point_at_square(board, 2, 2, 12, 12);
            xdotool({"mousedown", "1", "mouseup", "1", "mousedown", "3", "mouseup", "3"});
        },
        2, 2);
}

TEST_F(WindowBurst, ALeftReleaseAMoveAndARightPressInOneCommandOpenTheSquareLetGo)
{
    play_games(
        [&](const board_geometry& board, int game) {
            point_at_square(board, 1, 0, 12, 12);
            xdotool({"mousedown", "1"});
            ASSERT_TRUE(wait_for_picture([&](const frame_picture& frame) {
                return look_of(frame, board, 1, 0) == square_look::sunken;
            })) << "game "
                << game << ": the pressed square is not pushed in";
            // Let go, two squares on, the right button down and up.
            int wx = 0, wy = 0;
            window_point(board.x0(3) + 12, board.y0(0) + 12, wx, wy);
            xdotool({"mouseup", "1", "mousemove", "--window", window(), std::to_string(wx), std::to_string(wy),
                     "mousedown", "3", "mouseup", "3"});
        },
        3, 0);
}

} // namespace
