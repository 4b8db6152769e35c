// Playing the real game in its window with real clicks and keys: a
// mine-free board opened by one click, the three marks of the right button,
// and a board of mines only, won before the first click.
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace {

using WindowPlay = window_test;

TEST_F(WindowPlay, OneClickOnAMineFreeBoardOpensEverySquare)
{
    start({"5", "5", "-1"}); // a negative count places no mines
    ASSERT_FALSE(HasFatalFailure());
    play_one_click_opens_every_square();
}

TEST_F(WindowPlay, RightClicksCycleMineMarkPossibleMineMarkAndNoMark)
{
    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    play_right_clicks_cycle_the_marks();
}

TEST_F(WindowPlay, BoardOfMinesOnlyIsWonAtOnceAndAKeyStartsTheNextGame)
{
    start({"2", "2", "4"});
    ASSERT_FALSE(HasFatalFailure());
    board_geometry board = board_of(2, 2);
    // The win is declared before the first second is counted.
    auto shows_the_win = [&](const frame_picture& frame) {
        return every_square_mine_marked(frame, board) && mines_line(frame) == "Mines:    0" &&
               time_line(frame, LIGHTGREEN) == " Time:    0" &&
               !frame.pointer_seen;
    };
    EXPECT_TRUE(wait_for_picture(shows_the_win)) << board_map(last_picture(), board) << "\nmines line '"
                                                 << mines_line(last_picture()) << "', time line in green '"
                                                 << time_line(last_picture(), LIGHTGREEN) << "'";

    // Each key but Esc starts a game that is won again at once; an
    // extended key (Up: 0 and then its scan code) starts two.
    for (const char* key : {"n", "space", "Return", "Up"}) {
        xdotool({"key", key});
        EXPECT_TRUE(wait_for_picture(shows_the_win)) << "after the key " << key;
        EXPECT_FALSE(game().ended()) << "the key " << key << " ended the program";
    }
    xdotool({"key", "Escape"});
    expect_exit_status(0);
    EXPECT_EQ(game().standard_error(), "");
}

// The title says what to do while the program waits for the key after a
// game, and only then.
TEST_F(WindowPlay, TitleAsksForAKeyOnlyWhileAGameHasEnded)
{
    if (plays_on_wayland()) {
        GTEST_SKIP() << "a Wayland client's title is the compositor's to show; no X client reads it";
    }
    const std::string playing_title = "minehunt";
    const std::string ended_title = "minehunt \u2014 a key for a new game, Esc to quit";
    auto title = [&] {
        std::string name = run_x_program(display(), {"xdotool", "getwindowname", window()}).out;
        while (!name.empty() && name.back() == '\n') {
            name.pop_back();
        }
        return name;
    };
    auto title_becomes = [&](const std::string& wanted) {
        return poll_until([&] { return title() == wanted; }, EFFECT_TIMEOUT_MS, 20);
    };

    start({"2", "2", "3"}); // one mine-free square: any click ends the game
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(title(), playing_title);
    board_geometry board = board_of(2, 2);
    point_at_square(board, 0, 0);
    xdotool({"click", "1"});
    EXPECT_TRUE(title_becomes(ended_title)) << "title after the game ended: '" << title() << "'";
    xdotool({"key", "n"});
    EXPECT_TRUE(title_becomes(playing_title)) << "title once a new game began: '" << title() << "'";
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

} // namespace
