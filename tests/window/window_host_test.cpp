// What the window host must survive with the real binary: SIGTERM, a button
// released outside the window, resizing and hiding the window, storms of
// keys and clicks, and the X server going away under it.
#include <gtest/gtest.h>

#include <csignal>

#include "window_fixture.h"

namespace {

// A board to start and the picture that shows it is ready.
struct board_case {
    const char* name;
    std::vector<std::string> args;
    bool (*ready)(const frame_picture&);
};

std::string case_name(const ::testing::TestParamInfo<board_case>& tested)
{
    return tested.param.name;
}

class WindowSigterm : public window_test, public ::testing::WithParamInterface<board_case> {};

TEST_P(WindowSigterm, EndsTheProgramAtOnceWithStatusZero)
{
    if (!current_desktop().ends_on_signals) {
        GTEST_SKIP() << "the game gets no POSIX signals on this desktop";
    }
    start(GetParam().args);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_for_picture(GetParam().ready)) << "the game never reached the state to signal in";
    game().send_signal(SIGTERM);
    expect_exit_status(0);
}

INSTANTIATE_TEST_SUITE_P(, WindowSigterm,
                         ::testing::Values(board_case{"DuringAGame", {"5", "5", "-1"}, mine_free_game_under_way},
                                           board_case{
                                               "WaitingForTheKeyAfterAWin", {"2", "2", "4"}, won_board_of_mines}),
                         case_name);

using WindowHost = window_test;

TEST_F(WindowHost, ButtonReleasedOutsideTheWindowIsSeen)
{
    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    play_release_outside_the_window();
}

// Resizing and hiding, in two states: a game under way, whose time line
// draws a new frame every second, and a won game, which draws nothing more
// until a key comes, so only a repaint asked for by the window brings its
// picture back.
enum class resize_state { game_under_way, game_won };

struct resize_case {
    const char* name;
    resize_state state;
};

class WindowResize : public window_test, public ::testing::WithParamInterface<resize_case> {};

TEST_P(WindowResize, ResizedHiddenAndShownAgainTheWindowShowsTheWholeBoard)
{
    if (plays_on_wayland()) {
        GTEST_SKIP() << "only the compositor sizes, hides and shows a Wayland client's surface";
    }
    const bool playing = GetParam().state == resize_state::game_under_way;
    start(playing ? std::vector<std::string>{"5", "5", "-1"} : std::vector<std::string>{"2", "2", "4"});
    ASSERT_FALSE(HasFatalFailure());
    // At the screen's corner, where every size tried lies on the screen.
    xdotool({"windowmove", window(), "0", "0"});
    board_geometry board = playing ? board_of(5, 5) : board_of(2, 2);
    if (playing) {
        // A board with both looks: a mine mark, then every other square opened.
        point_at_square(board, 1, 1, 12, 12);
        xdotool({"click", "3"});
        point_at_square(board, 4, 4);
        xdotool({"click", "1"});
    }
    // Out of the window below its right corner: the arrow rests at the
    // board's bottom right and stays there while the window changes.
    window_geometry screen = screen_size();
    xdotool({"mousemove", std::to_string(screen.width - 1), std::to_string(screen.height - 1)});
    ASSERT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        if (!playing) {
            return won_board_of_mines(frame) && !frame.pointer_seen;
        }
        return mark_of(frame, board, 1, 1) == square_mark::mine && look_of(frame, board, 0, 0) == square_look::sunken &&
               frame.pointer_seen && frame.pointer_x == board.pointer_right() &&
               frame.pointer_y == board.pointer_bottom() && time_shown(frame, LIGHTRED) >= 1;
    })) << board_map(last_picture(), board);
    const frame_picture before = last_picture();
    // The time line of a game under way moves on; a won game's stays.
    std::vector<frame_rect> moving;
    if (playing) {
        moving.push_back(time_line_rect());
    }
    const uint8_t time_colour = playing ? LIGHTRED : LIGHTGREEN;

    struct size_case {
        int width, height, scale, offset_x, offset_y;
    };
    const size_case sizes[] = {
        {1000, 700, 1, 180, 110},
        {1279, 959, 1, 319, 239}, // a pixel short of twice the frame each way
        {1280, 990, 2, 0, 15},
        {1280, 960, 2, 0, 0},
    };
    for (const size_case& size : sizes) {
        xdotool({"windowsize", window(), std::to_string(size.width), std::to_string(size.height)});
        std::string difference;
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return frame.window_width == size.width && frame.window_height == size.height && frame.whole() &&
                   frame.scale == size.scale && frame.offset_x == size.offset_x && frame.offset_y == size.offset_y &&
                   same_pixels(before, frame, moving, difference) && time_shown(frame, time_colour) >= 0;
        })) << "at "
            << size.width << " x " << size.height << ": " << last_picture().window_width << " x "
            << last_picture().window_height << ", scale " << last_picture().scale << ", " << last_picture().bad_blocks
            << " blocks not one colour, borders " << (last_picture().borders_black ? "black" : "not black") << "; "
            << difference;
    }

    // With no window manager, minimising does nothing (xdotool
    // windowminimize asks a manager that is not there); unmapping is what
    // hides the window. In a game under way the clock's second turns while
    // it is hidden, so a frame is due that cannot be shown until it is back.
    xdotool({"windowunmap", window()});
    EXPECT_TRUE(poll_until([&] { return !geometry(window()).viewable; }, EFFECT_TIMEOUT_MS, 20));
    const int time_before = time_shown(before, time_colour);
    if (playing) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
    xdotool({"windowmap", window()});
    EXPECT_TRUE(poll_until([&] { return geometry(window()).viewable; }, EFFECT_TIMEOUT_MS, 20));
    // Unmapping took the keyboard focus away, and with no window manager
    // nothing gives it back.
    xdotool({"windowfocus", window()});
    std::string difference;
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        int time_now = time_shown(frame, time_colour);
        return frame.whole() && frame.scale == 2 && same_pixels(before, frame, moving, difference) &&
               (playing ? time_now > time_before : time_now == time_before);
    })) << "after the window came back: "
        << last_picture().bad_blocks << " blocks not one colour; " << difference << "; time line '"
        << time_line(last_picture(), time_colour) << "'";

    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

INSTANTIATE_TEST_SUITE_P(, WindowResize,
                         ::testing::Values(resize_case{"DuringAGame", resize_state::game_under_way},
                                           resize_case{"AfterAWin", resize_state::game_won}),
                         [](const ::testing::TestParamInfo<resize_case>& tested) { return tested.param.name; });

// A key storm: the board, a click that puts the game in a state any key
// changes (none for a board whose every game is won as it starts), how that
// state looks, and how the game looks once the keys have been read.
struct key_storm_case {
    const char* name;
    std::vector<std::string> args;
    int click_button, click_column, click_row; // click_button 0: no click
    bool (*before)(const frame_picture&);
    bool (*after)(const frame_picture&);
};

// The 5 x 5 mine-free board with square 1,3 mine-marked.
bool mine_free_game_with_a_mark(const frame_picture& frame)
{
    board_geometry board = board_of(5, 5);
    return every_square(frame, board, square_look::raised) && mark_of(frame, board, 1, 3) == square_mark::mine &&
           mines_line(frame) == "Mines:   -2";
}

// The 2 x 2 board of three mines after a click on one square: lost, its
// mines shown, or won by its one safe square, the time line green. Either
// way the game has ended and waits for a key. (A mine-free board is never
// won: its count of -1 leaves one square more to open than it has.)
bool small_board_ended(const frame_picture& frame)
{
    board_geometry board = board_of(2, 2);
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 2; ++row) {
            if (mine_shown(frame, board, column, row)) {
                return true;
            }
        }
    }
    return time_shown(frame, LIGHTGREEN) >= 0;
}

// A new game on that board: every square raised, no mark.
bool small_board_under_way(const frame_picture& frame)
{
    return every_square(frame, board_of(2, 2), square_look::raised) && mines_line(frame) == "Mines:    3";
}

class WindowKeyStorm : public window_test, public ::testing::WithParamInterface<key_storm_case> {};

TEST_P(WindowKeyStorm, HundredsOfKeysThenEscEndTheProgram)
{
    const key_storm_case& c = GetParam();
    start(c.args);
    ASSERT_FALSE(HasFatalFailure());
    board_geometry board = board_of(std::stoi(c.args[0]), std::stoi(c.args[1]));
    if (c.click_button != 0) {
        point_at_square(board, c.click_column, c.click_row, 12, 12);
        xdotool({"click", std::to_string(c.click_button)});
        park_pointer();
    }
    ASSERT_TRUE(wait_for_picture(c.before))
        << "the game never reached the state the keys come in" << board_map(last_picture(), board);
    // Each key starts a new game, over and over.
    std::string keys;
    while (keys.size() < 400) {
        keys += "qwertyuiopasdfghjklzxcvbnm1234567890";
    }
    keys.resize(400);
    xdotool({"type", "--delay", "1", keys});
    EXPECT_TRUE(wait_for_picture(c.after))
        << "no new game showing after the keys: were they lost?" << board_map(last_picture(), board) << "\nmines line '"
        << mines_line(last_picture()) << "'";
    EXPECT_FALSE(game().ended()) << "the keys ended the program";
    xdotool({"key", "Escape"});
    expect_exit_status(0, 2 * EFFECT_TIMEOUT_MS);
}

// A marked game and an ended one show each key's new game; on the board of
// mines every game is won as it starts and looks as the one before, so
// there the keys are only seen not to end or stop the program.
INSTANTIATE_TEST_SUITE_P(
    , WindowKeyStorm,
    ::testing::Values(
        key_storm_case{"DuringGames", {"5", "5", "-1"}, 3, 1, 3, mine_free_game_with_a_mark, mine_free_game_under_way},
        key_storm_case{"AfterGamesEnded", {"2", "2", "3"}, 1, 0, 0, small_board_ended, small_board_under_way},
        key_storm_case{"AfterWinsOnABoardOfMines", {"2", "2", "4"}, 0, 0, 0, won_board_of_mines, won_board_of_mines}),
    [](const ::testing::TestParamInfo<key_storm_case>& tested) { return std::string(tested.param.name); });

TEST_F(WindowHost, RightClickStormsLoseNoClick)
{
    start({"30", "28", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    play_right_click_storms();
}

// A lost display ends the game with a status of its own (4) and our own
// line on standard error, whatever the X library would say.
TEST_F(WindowHost, XServerGoingAwayEndsTheGameWithItsOwnStatusAndMessage)
{
    if (!plays_on_the_x_server()) {
        GTEST_SKIP() << "the game is not a client of the test's X server";
    }
    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_for_picture(mine_free_game_under_way));
    server().kill_now();
    process_end end = wait_for_exit(2 * EFFECT_TIMEOUT_MS);
    EXPECT_TRUE(end.exited && end.status == 4) << "after its X server went away the game " << end.describe();
    const std::string ours = "minehunt: the connection to the display was lost\n";
    if (plays_the_sdl_host()) {
        // Under SDL, Xlib's own handler has the broken connection first and
        // prints its lines before the game gets to end with its own.
        const std::string& said = game().standard_error();
        EXPECT_TRUE(said.size() >= ours.size() && said.compare(said.size() - ours.size(), ours.size(), ours) == 0)
            << "standard error: " << said;
        EXPECT_EQ(said.find("minehunt"), said.size() - ours.size()) << "standard error: " << said;
    } else {
        EXPECT_EQ(game().standard_error(), ours);
    }
    EXPECT_EQ(game().standard_output(), "");
}

// The same for a compositor that goes away under a Wayland client.
TEST_F(WindowHost, CompositorGoingAwayEndsTheGameWithItsOwnStatusAndMessage)
{
    if (!plays_on_wayland()) {
        GTEST_SKIP() << "the game is no Wayland client";
    }
    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_for_picture(mine_free_game_under_way));
    compositor().kill_now();
    process_end end = wait_for_exit(2 * EFFECT_TIMEOUT_MS);
    EXPECT_TRUE(end.exited && end.status == 4) << "after its compositor went away the game " << end.describe();
    EXPECT_EQ(game().standard_error(), "minehunt: the connection to the display was lost\n");
    EXPECT_EQ(game().standard_output(), "");
}

} // namespace
