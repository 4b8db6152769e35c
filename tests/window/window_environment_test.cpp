// What the environment names as the game starts in a window: the display's
// screen number (the X library lets a negative one through, where a number
// past the last screen is refused), and the X authority file the library
// reads while it connects, which only a file that can block is kept from.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "window_fixture.h"

namespace {

constexpr const char* NO_MOUSE_MESSAGE = " ERROR: I can't find a mouse driver\r\n";

bool mine_free_game_under_way(const frame_picture& frame)
{
    return every_square(frame, board_of(5, 5), square_look::raised) && mines_line(frame) == "Mines:   -1";
}

// ---- The display's screen number ----------------------------------------

struct screen_case {
    const char* name;
    const char* screen; // appended to the test's display, ":N"
    bool plays;         // else no display is reachable: the mouse message and 2
};

class WindowDisplayScreen : public window_test, public ::testing::WithParamInterface<screen_case> {};

TEST_P(WindowDisplayScreen, ScreenTheServerLacksIsNoDisplay)
{
    if (!plays_on_the_x_server()) {
        GTEST_SKIP() << "the game is not a client of the test's X server";
    }
    const screen_case& c = GetParam();
    const std::string setting = "DISPLAY=" + display() + c.screen;
    if (c.plays) {
        ASSERT_NO_FATAL_FAILURE(start({"5", "5", "-1"}, {setting})) << setting;
        ASSERT_TRUE(wait_for_picture(mine_free_game_under_way));
        xdotool({"key", "Escape"});
        expect_exit_status(0);
        EXPECT_EQ(game().standard_error(), "");
        return;
    }
    map_watcher watcher(display());
    ASSERT_TRUE(watcher.watching());
    launch({"5", "5", "-1"}, {setting});
    process_end end = wait_for_exit(START_TIMEOUT_MS);
    EXPECT_TRUE(end.exited && end.status == 2) << setting << ": the game " << end.describe() << "\n"
                                               << game().standard_error();
    EXPECT_EQ(game().standard_error(), NO_MOUSE_MESSAGE) << setting;
    EXPECT_EQ(game().standard_output(), "") << setting;
    EXPECT_TRUE(watcher.mapped().empty()) << setting << ": a window was mapped";
}

INSTANTIATE_TEST_SUITE_P(, WindowDisplayScreen,
                         ::testing::Values(screen_case{"ScreenZero", ".0", true},
                                           screen_case{"PastTheLastScreen", ".7", false},
                                           screen_case{"MinusOne", ".-1", false},
                                           screen_case{"MinusTwo", ".-2", false},
                                           screen_case{"MostNegative", ".-2147483648", false},
                                           screen_case{"AllBitsSet", ".4294967295", false}),
                         [](const ::testing::TestParamInfo<screen_case>& c) { return std::string(c.param.name); });

} // namespace
