// The packaged game as a player starts it: usr/games/minehunt from the
// unpacked .deb, in a real window on an Xvfb of its own (the window suite's
// fixture, pointed at the unpacked binary). A 2 x 2 board with four mines is
// won at once, so the win display must show every square raised with the
// mine mark; then Esc must end the game with status 0 and nothing printed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "window_fixture.h"

namespace {

class PackageWindow : public window_test {
protected:
    std::string binary() const override { return std::string(PACKAGE_ROOT) + "/usr/games/minehunt"; }
};

TEST_F(PackageWindow, WonBoardShowsEveryMineMarkedAndEscEndsWithStatusZero)
{
    ASSERT_EQ(access(binary().c_str(), X_OK), 0) << "no unpacked game at " << binary();
    start({"2", "2", "4"});
    ASSERT_FALSE(HasFatalFailure());
    board_geometry board = board_of(2, 2);
    auto shows_the_win = [&](const frame_picture& frame) {
        return every_square_mine_marked(frame, board) && mines_line(frame) == "Mines:    0" &&
               time_line(frame, LIGHTGREEN) == " Time:    0";
    };
    EXPECT_TRUE(wait_for_picture(shows_the_win)) << board_map(last_picture(), board) << "\nmines line '"
                                                 << mines_line(last_picture()) << "'";
    xdotool({"key", "Escape"});
    expect_exit_status(0);
    EXPECT_EQ(game().standard_output(), "");
    EXPECT_EQ(game().standard_error(), "");
}

} // namespace
