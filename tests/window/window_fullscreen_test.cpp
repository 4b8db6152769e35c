// Fullscreen under a window manager, as on a desktop: F11 and Alt+Enter
// toggle between the window and the whole screen, the frame at the largest
// whole-number scale there, and neither key reaches the game, so the game in
// progress goes on with its marks.
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace {

using WindowFullscreen = window_test;

TEST_F(WindowFullscreen, F11AndAltEnterToggleWithoutEndingTheGame)
{
    start_window_manager();
    ASSERT_FALSE(HasFatalFailure());
    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    board_geometry board = board_of(5, 5);
    point_at_square(board, 1, 3, 12, 12);
    xdotool({"click", "3"});
    auto marked_game = [&](const frame_picture& frame) {
        return mark_of(frame, board, 1, 3) == square_mark::mine && mines_line(frame) == "Mines:   -2";
    };
    ASSERT_TRUE(wait_for_picture(marked_game)) << "the mark was not put";
    expect_fullscreen_keys_toggle(marked_game);
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

} // namespace
