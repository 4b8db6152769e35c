// minehunt.exe under Wine on a desktop with a window manager: Alt+Enter and
// F11 make it borderless over the whole screen at the largest whole-number
// scale and give the window back at its size, and neither key reaches the
// game, whose marks stay.
#include <gtest/gtest.h>

#include "wine_fixture.h"

namespace {

using Win32Desktop = wine_test;

TEST_F(Win32Desktop, AltEnterAndF11ToggleFullscreenWithoutEndingTheGame)
{
    start_window_manager();
    ASSERT_FALSE(HasFatalFailure());
    start_exe({"5", "5", "-1"});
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
