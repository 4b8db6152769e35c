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
    play_fullscreen_keys_keep_the_game();
    ASSERT_FALSE(HasFatalFailure());
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

} // namespace
