// Fullscreen under a window manager, as on a desktop: F11 and Alt+Enter
// toggle between the window and the whole screen, the frame at the largest
// whole-number scale there, and neither key reaches the game, so the game in
// progress goes on with its marks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "window_fixture.h"

namespace {

constexpr const char* WINDOW_MANAGER = "/usr/bin/openbox";

class WindowFullscreen : public window_test {
protected:
    // A window manager on the test's display; fullscreen is its job.
    void start_window_manager()
    {
        manager_ = std::make_unique<game_process>(
            WINDOW_MANAGER,
            std::vector<std::string>{"openbox", "--sm-disable", "--config-file", WINDOW_MANAGER_CONFIG}, display());
        bool managed = poll_until(
            [&] {
                return run_x_program(display(), {"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") !=
                       std::string::npos;
            },
            START_TIMEOUT_MS, 50);
        ASSERT_TRUE(managed) << "the window manager did not start: " << manager_->standard_error();
    }

    void TearDown() override
    {
        manager_.reset();
        window_test::TearDown();
    }

private:
    std::unique_ptr<game_process> manager_;
};

TEST_F(WindowFullscreen, F11AndAltEnterToggleWithoutEndingTheGame)
{
    ASSERT_EQ(access(WINDOW_MANAGER, X_OK), 0) << WINDOW_MANAGER << " is missing: run scripts/setup.sh test";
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
    const window_geometry windowed = geometry(window());
    const window_geometry screen = screen_size();
    ASSERT_LT(windowed.height, screen.height) << "the window fills the screen already";

    for (const char* key : {"F11", "alt+Return"}) {
        xdotool({"key", key});
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return frame.window_width == screen.width && frame.window_height == screen.height && frame.whole() &&
                   frame.scale == 2 && marked_game(frame);
        })) << key << " did not make the game fill the screen: " << last_picture().window_width << " x "
            << last_picture().window_height << ", scale " << last_picture().scale;
        xdotool({"key", key});
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return frame.window_width == windowed.width && frame.window_height == windowed.height &&
                   frame.whole() && marked_game(frame);
        })) << key << " again did not bring the window back: " << last_picture().window_width << " x "
            << last_picture().window_height;
        EXPECT_FALSE(game().ended()) << key << " ended the program";
    }
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

} // namespace
