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
    play_fullscreen_keys_keep_the_game();
    ASSERT_FALSE(HasFatalFailure());
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

} // namespace
