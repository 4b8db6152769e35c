// minehunt.exe under Wine on a desktop with a window manager: Alt+Enter and
// F11 make it borderless over the whole screen at the largest whole-number
// scale and give the window back at its size, and neither key reaches the
// game, whose marks stay.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include "wine_fixture.h"

namespace {

constexpr const char* WINDOW_MANAGER = "/usr/bin/openbox";

class Win32Desktop : public wine_test {
protected:
    void start_window_manager()
    {
        ASSERT_EQ(access(WINDOW_MANAGER, X_OK), 0) << WINDOW_MANAGER << " is missing: run scripts/setup.sh test";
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
        wine_test::TearDown();
        manager_.reset();
    }

private:
    std::unique_ptr<game_process> manager_;
};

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
    const window_geometry windowed = geometry(window());
    const window_geometry screen = screen_size();
    const int k = std::min(screen.width / FRAME_WIDTH, screen.height / FRAME_HEIGHT);
    ASSERT_LT(windowed.height, screen.height) << "the window fills the screen already";

    for (const char* key : {"alt+Return", "F11"}) {
        xdotool({"key", key});
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return frame.window_width == screen.width && frame.window_height == screen.height && frame.whole() &&
                   frame.scale == k && marked_game(frame);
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
