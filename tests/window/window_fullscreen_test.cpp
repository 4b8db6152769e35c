// Fullscreen under a window manager, as on a desktop: F11 and Alt+Enter
// toggle between the window and the whole screen, the frame at the largest
// whole-number scale there, and neither key reaches the game, so the game in
// progress goes on with its marks. With no window manager to ask, the keys
// must still leave the picture laid out for the window as it really is,
// every square in it to be clicked.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

// A fullscreen key held down repeats, as every key does; only its first
// press toggles, so the window does not flicker between the two for as long
// as the key is held, and ends where one press puts it.
TEST_F(WindowFullscreen, AHeldF11TogglesOnce)
{
    start_window_manager();
    ASSERT_FALSE(HasFatalFailure());
    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    // A click off the board gives the window the keyboard (a compositor
    // gives it only so) and leaves the game as it is.
    park_pointer();
    xdotool({"click", "1"});
    const int windowed_height = last_picture().window_height;
    const window_geometry screen = screen_size();
    auto fills_screen = [&](const frame_picture& frame) {
        return frame.window_width == screen.width && frame.window_height == screen.height && frame.whole();
    };
    xdotool({"keydown", "F11"});
    ASSERT_TRUE(wait_for_picture(fills_screen)) << "F11 held did not make the game fill the screen";
    // The server repeats a held key some 25 times a second after a delay of
    // under a second: a second and a half held brings a dozen repeats.
    int left_screen = 0;
    for (int i = 0; i < 30; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        left_screen += fills_screen(picture()) ? 0 : 1;
    }
    xdotool({"keyup", "F11"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(left_screen, 0) << "the game left fullscreen while F11 was held";
    EXPECT_TRUE(fills_screen(picture())) << "the game did not end where one press of F11 puts it";
    xdotool({"key", "F11"});
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return frame.window_height == windowed_height && frame.whole();
    })) << "F11 again did not bring the window back";
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

struct unmanaged_case {
    const char* name;
    const char* screen; // MINEHUNT_SCREEN
    int frame_height;
};

class WindowFullscreenUnmanaged : public window_test, public ::testing::WithParamInterface<unmanaged_case> {};

TEST_P(WindowFullscreenUnmanaged, LayoutFollowsTheRealWindowAndTheLastRowStaysClickable)
{
    const unmanaged_case& c = GetParam();
    start({}, {std::string("MINEHUNT_SCREEN=") + c.screen}, c.frame_height);
    ASSERT_FALSE(HasFatalFailure());
    const board_geometry board = board_of(30, c.frame_height == FRAME_HEIGHT ? 28 : 20, c.frame_height);
    const window_geometry windowed = geometry(window());
    int marks = 0;
    for (const char* key : {"F11", "F11", "alt+Return", "alt+Return"}) {
        const bool to_fullscreen = marks % 2 == 0;
        xdotool({"key", key});
        // The window may change its size (with no manager to ask, a host
        // may resize it itself) or not; either way, give it a moment.
        poll_until(
            [&] {
                window_geometry now = geometry(window());
                bool same = now.width == windowed.width && now.height == windowed.height;
                return to_fullscreen ? !same : same;
            },
            1000);
        // However the window came out, the picture fills it at the largest
        // whole scale its real size allows (the reader lays it out so too).
        ASSERT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            window_geometry now = geometry(window());
            return frame.whole() && frame.window_width == now.width && frame.window_height == now.height;
        })) << "after " << key << ": " << last_picture().window_width << " x " << last_picture().window_height
            << ", " << last_picture().bad_blocks << " blocks not one colour";
        // The bottom row's last square takes a right click where the
        // picture shows it.
        const int column = 29 - marks, row = board.rows - 1;
        point_at_square(board, column, row, 12, 12);
        xdotool({"click", "3"});
        ++marks;
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return mark_of(frame, board, column, row) == square_mark::mine;
        })) << "after " << key << " the square at the bottom right took no click: "
            << mark_of(last_picture(), board, column, row);
        EXPECT_FALSE(game().ended()) << key << " ended the program";
    }
    EXPECT_EQ(geometry(window()).height, windowed.height) << "the window did not come back at its size";
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

INSTANTIATE_TEST_SUITE_P(, WindowFullscreenUnmanaged,
                         ::testing::Values(unmanaged_case{"Vga", "vga", FRAME_HEIGHT},
                                           unmanaged_case{"Ega", "ega", EGA_FRAME_HEIGHT}),
                         [](const ::testing::TestParamInfo<unmanaged_case>& c) { return std::string(c.param.name); });

} // namespace
