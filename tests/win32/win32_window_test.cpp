// minehunt.exe under Wine, played as the Linux window is played: its window,
// icon and first frame on either screen, clicks, marks, a win, the title,
// keys and the fullscreen toggle, resizing, how it ends, its texts with and
// without a console, and an idle game costing no CPU. The pictures are read
// with the same frame reader as the Linux window's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <thread>

#include "support/usage_text.h"
#include "window_icon.h"
#include "wine_fixture.h"

namespace {

using Win32Window = wine_test;

std::string window_title(const std::string& display, const std::string& window)
{
    std::string name = run_x_program(display, {"xdotool", "getwindowname", window}).out;
    while (!name.empty() && name.back() == '\n') {
        name.pop_back();
    }
    return name;
}

// The client area is k x 640 by k x height, k the largest whole number at
// which the window fits the screen with a frame of any size around it.
void expect_whole_scale(const window_geometry& shown, const window_geometry& screen, int height)
{
    int k = shown.width / FRAME_WIDTH;
    EXPECT_GE(k, 1);
    EXPECT_EQ(shown.width, k * FRAME_WIDTH);
    EXPECT_EQ(shown.height, k * height);
    EXPECT_TRUE((k + 1) * FRAME_WIDTH >= screen.width || (k + 1) * height >= screen.height)
        << "scale " << k << " on a " << screen.width << " x " << screen.height << " screen: a larger one fits";
    EXPECT_TRUE(shown.x >= 0 && shown.y >= 0 && shown.x + shown.width <= screen.width &&
                shown.y + shown.height <= screen.height)
        << "the window lies partly off the screen at " << shown.x << "," << shown.y;
}

TEST_F(Win32Window, OpensOnceAtAWholeScaleWithItsIconShowingTheRaisedBoard)
{
    map_watcher watcher(display());
    ASSERT_TRUE(watcher.watching());
    start_exe({});
    ASSERT_FALSE(HasFatalFailure());
    expect_whole_scale(geometry(window()), screen_size(), FRAME_HEIGHT);

    // The first whole frame: the default 30 x 28 board, all raised.
    const frame_picture first = last_picture();
    board_geometry board = board_of(30, 28);
    EXPECT_TRUE(every_square(first, board, square_look::raised)) << board_map(first, board);
    EXPECT_TRUE(wait_for_picture([](const frame_picture& frame) { return mines_line(frame) == "Mines:  134"; }))
        << "mines line reads '" << mines_line(last_picture()) << "'";
    // Only the changed boxes are presented: the time line must still turn.
    EXPECT_TRUE(wait_for_picture([](const frame_picture& frame) { return time_shown(frame, LIGHTRED) >= 2; }))
        << "time line reads '" << time_line(last_picture(), LIGHTRED) << "'";
    EXPECT_EQ(window_title(display(), window()), "minehunt");

    // Its icon is the game's mine-marked square: light grey, the mark's
    // yellow at the centre.
    std::vector<unsigned long> icon = window_icon(display(), window(), 32);
    ASSERT_EQ(icon.size(), 32U * 32U) << "the window has no icon of 32 x 32";
    EXPECT_EQ(icon[4 * 32 + 4] & 0xFFFFFFU, 0xAAAAAAU);
    EXPECT_EQ(icon[16 * 32 + 16] & 0xFFFFFFU, 0xFFFF55U);

    std::vector<unsigned long> mapped = watcher.mapped();
    EXPECT_EQ(std::count(mapped.begin(), mapped.end(), std::stoul(window())), 1)
        << "the game's window was not seen being mapped exactly once";
}

// The 640 x 350 screen at 4:3, its lines repeated to 480 (read by that
// rule), or with square pixels on request.
TEST_F(Win32Window, TheShortScreenOpensTallAtItsScaleWithItsBoardAndPlays)
{
    start_exe({}, {"MINEHUNT_SCREEN=ega"}, EGA_FRAME_HEIGHT);
    ASSERT_FALSE(HasFatalFailure());
    expect_whole_scale(geometry(window()), screen_size(), FRAME_HEIGHT);
    // 30 x 20 squares and 96 mines on the 350-line screen.
    board_geometry board = board_of(30, 20, EGA_FRAME_HEIGHT);
    EXPECT_TRUE(every_square(last_picture(), board, square_look::raised)) << board_map(last_picture(), board);
    EXPECT_TRUE(wait_for_picture([](const frame_picture& frame) { return mines_line(frame) == "Mines:   96"; }))
        << "mines line reads '" << mines_line(last_picture()) << "'";
    point_at_square(board, 3, 4, 12, 12);
    xdotool({"click", "3"});
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return mark_of(frame, board, 3, 4) == square_mark::mine && mines_line(frame) == "Mines:   95";
    })) << "no mine mark after a right click: " << mark_of(last_picture(), board, 3, 4);
    // The pointer's rows follow the picture's: the last row of squares,
    // clicked a pixel above its bottom edge, is the one marked.
    point_at_square(board, 29, 19, 7, 13);
    xdotool({"click", "3"});
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return mark_of(frame, board, 29, 19) == square_mark::mine && mines_line(frame) == "Mines:   94";
    })) << "no mine mark on the last row: " << mark_of(last_picture(), board, 29, 19);
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

TEST_F(Win32Window, TheShortScreenWithSquarePixelsOnRequest)
{
    start_exe({}, {"MINEHUNT_SCREEN=ega-square"}, EGA_FRAME_HEIGHT);
    ASSERT_FALSE(HasFatalFailure());
    expect_whole_scale(geometry(window()), screen_size(), EGA_FRAME_HEIGHT);
    board_geometry board = board_of(30, 20, EGA_FRAME_HEIGHT);
    EXPECT_TRUE(every_square(last_picture(), board, square_look::raised)) << board_map(last_picture(), board);
    EXPECT_EQ(game().standard_error(), "");
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

TEST_F(Win32Window, AScreenNamedWrongGivesTheTallScreenAndAWarning)
{
    start_exe({"5", "5", "-1"}, {"MINEHUNT_SCREEN=cga"});
    ASSERT_FALSE(HasFatalFailure());
    expect_whole_scale(geometry(window()), screen_size(), FRAME_HEIGHT);
    xdotool({"key", "Escape"});
    expect_exit_status(0);
    EXPECT_EQ(game().standard_error(),
              "minehunt: MINEHUNT_SCREEN 'cga' is not a screen: use ega (640 x 350 at 4:3), "
              "ega-square (640 x 350, square pixels) or vga (640 x 480, the default)\n");
}

// A long value and one with bytes a terminal acts on are quoted short and
// escaped, as on Linux.
TEST_F(Win32Window, AScreenNamedWrongIsQuotedShortAndEscaped)
{
    struct wrong_case {
        std::string value, quoted;
    };
    const wrong_case cases[] = {
        {std::string(30000, 'e'), std::string(32, 'e') + "..."},
        {"\x01\x1b[2J", "\\x01\\x1b[2J"},
    };
    for (const wrong_case& c : cases) {
        start_exe({"5", "5", "-1"}, {"MINEHUNT_SCREEN=" + c.value});
        ASSERT_FALSE(HasFatalFailure());
        xdotool({"key", "Escape"});
        expect_exit_status(0);
        EXPECT_EQ(game().standard_error(),
                  "minehunt: MINEHUNT_SCREEN '" + c.quoted + "' is not a screen: use ega (640 x 350 at 4:3), "
                  "ega-square (640 x 350, square pixels) or vga (640 x 480, the default)\n");
    }
}

TEST_F(Win32Window, OneClickOnAMineFreeBoardOpensEverySquare)
{
    start_exe({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    play_one_click_opens_every_square();
}

TEST_F(Win32Window, RightClicksCycleMineMarkPossibleMineMarkAndNoMark)
{
    start_exe({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    play_right_clicks_cycle_the_marks();
}

TEST_F(Win32Window, ButtonReleasedOutsideTheWindowIsSeen)
{
    start_exe({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    play_release_outside_the_window();
}

// Every button change reaches the game, in order: three right clicks bring
// a square back to no mark, so a square's mark tells its clicks modulo three.
TEST_F(Win32Window, RightClickStormsLoseNoClick)
{
    start_exe({"30", "28", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    play_right_click_storms();
}

// Resized, the window shows the whole frame at the largest whole scale that
// fits, centred between black borders, painted again from what it showed.
TEST_F(Win32Window, ResizedTheWindowShowsTheWholeBoardLetterboxed)
{
    start_exe({"2", "2", "4"}); // won at once: nothing more is drawn until a key
    ASSERT_FALSE(HasFatalFailure());
    board_geometry board = board_of(2, 2);
    ASSERT_TRUE(wait_for_picture([&](const frame_picture& frame) { return every_square_mine_marked(frame, board); }));
    // At the screen's corner, where every size tried lies on the screen.
    xdotool({"windowmove", window(), "0", "0"});
    struct size_case {
        int width, height, scale;
    };
    for (const size_case& size : {size_case{1000, 700, 1}, size_case{1280, 1000, 2}, size_case{700, 500, 1}}) {
        xdotool({"windowsize", window(), std::to_string(size.width), std::to_string(size.height)});
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return frame.window_width == size.width && frame.window_height == size.height && frame.whole() &&
                   frame.scale == size.scale && every_square_mine_marked(frame, board) &&
                   mines_line(frame) == "Mines:    0";
        })) << size.width << " x " << size.height << ": the window is " << last_picture().window_width << " x "
            << last_picture().window_height << ", scale " << last_picture().scale
            << (last_picture().whole() ? "" : ", not the whole frame") << board_map(last_picture(), board);
    }
}

TEST_F(Win32Window, BoardOfMinesOnlyIsWonAtOnce)
{
    start_exe({"2", "2", "4"});
    ASSERT_FALSE(HasFatalFailure());
    board_geometry board = board_of(2, 2);
    auto shows_the_win = [&](const frame_picture& frame) {
        return every_square_mine_marked(frame, board) && mines_line(frame) == "Mines:    0" &&
               time_line(frame, LIGHTGREEN) == " Time:    0" && !frame.pointer_seen;
    };
    EXPECT_TRUE(wait_for_picture(shows_the_win)) << board_map(last_picture(), board) << "\nmines line '"
                                                 << mines_line(last_picture()) << "', time line in green '"
                                                 << time_line(last_picture(), LIGHTGREEN) << "'";
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

// The title says what to do while the program waits for the key after a
// game, and only then.
TEST_F(Win32Window, TitleAsksForAKeyOnlyWhileAGameHasEnded)
{
    const std::string playing = "minehunt";
    const std::string asking = "minehunt \u2014 a key for a new game, Esc to quit";
    auto title_becomes = [&](const std::string& wanted) {
        return poll_until([&] { return window_title(display(), window()) == wanted; }, EFFECT_TIMEOUT_MS);
    };
    start_exe({"2", "2", "3"}); // one mine-free square: any click ends the game
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(window_title(display(), window()), playing);
    point_at_square(board_of(2, 2), 0, 0);
    xdotool({"click", "1"});
    EXPECT_TRUE(title_becomes(asking)) << "title after the game ended: '" << window_title(display(), window()) << "'";
    xdotool({"key", "n"});
    EXPECT_TRUE(title_becomes(playing)) << "title once a new game began: '" << window_title(display(), window())
                                        << "'";
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

// Keys typed and keys with scan codes start a new game; the two fullscreen
// keys do not reach the game at all.
TEST_F(Win32Window, KeysStartANewGameButTheFullscreenKeysOnlyToggleFullscreen)
{
    start_exe({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    board_geometry board = board_of(5, 5);
    auto open_the_board = [&] {
        point_at_square(board, 2, 2);
        xdotool({"click", "1"});
        park_pointer();
        return wait_for_picture([&](const frame_picture& frame) { return every_square(frame, board, square_look::sunken); });
    };
    // The PC gave each a code: one, or 0 and a second (Alt with a letter,
    // a digit or a function key, Shift+Tab, Ctrl with an arrow, Ctrl+]).
    for (const char* key : {"n", "Return", "ctrl+Return", "Up", "KP_Up", "ctrl+a", "F1", "alt+a", "alt+1", "alt+F1",
                            "shift+Tab", "ctrl+Up", "ctrl+bracketright", "shift+F11", "alt+BackSpace"}) {
        ASSERT_TRUE(open_the_board()) << "before the key " << key << board_map(last_picture(), board);
        xdotool({"key", key});
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return every_square(frame, board, square_look::raised);
        })) << "no new game after the key " << key << board_map(last_picture(), board);
        EXPECT_FALSE(game().ended()) << "the key " << key << " ended the program";
    }

    ASSERT_TRUE(open_the_board());
    window_geometry windowed = geometry(window());
    window_geometry screen = screen_size();
    for (const char* key : {"alt+Return", "F11"}) {
        xdotool({"key", key});
        bool fullscreen = std::string(key) == "alt+Return";
        EXPECT_TRUE(poll_until(
            [&] {
                window_geometry now = geometry(window());
                return fullscreen ? now.width == screen.width && now.height == screen.height
                                  : now.width == windowed.width && now.height == windowed.height;
            },
            EFFECT_TIMEOUT_MS))
            << "after " << key << " the window is " << geometry(window()).width << " x " << geometry(window()).height;
        // The frame at a whole scale, letterboxed, the opened board as it was.
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return frame.whole() && every_square(frame, board, square_look::sunken);
        })) << "after " << key << board_map(last_picture(), board);
    }
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

// Ctrl+[ gave the PC Esc's code, 27.
TEST_F(Win32Window, EscCtrlBracketAndAltF4EndTheProgramWithStatusZero)
{
    for (const char* key : {"Escape", "ctrl+bracketleft", "alt+F4"}) {
        start_exe({"5", "5", "-1"});
        ASSERT_FALSE(HasFatalFailure());
        xdotool({"key", key});
        expect_exit_status(0);
        EXPECT_EQ(game().standard_output(), "") << key;
        EXPECT_EQ(game().standard_error(), "") << key;
    }
}

TEST_F(Win32Window, RefusedCommandLineWritesTheUsageToStandardErrorAndShowsNoWindow)
{
    map_watcher watcher(display());
    ASSERT_TRUE(watcher.watching());
    launch_exe({"x"});
    process_end end = wait_for_exit(START_TIMEOUT_MS);
    EXPECT_TRUE(end.exited && end.status == 1) << end.describe();
    EXPECT_EQ(game().standard_error(), usage_text(windows_name()));
    EXPECT_EQ(game().standard_output(), "");
    program_output search = run_x_program(display(), {"xdotool", "search", "--name", "^minehunt"});
    EXPECT_EQ(search.out, "") << "a window named minehunt was left";
}

// The lines of text a window shows, top to bottom: each band of at least
// three rows that hold dark grey (text) pixels, with its rightmost one; a
// thinner band is the tip of a descender set off by a row of lighter
// smoothing. The window's frame (a few pixels round the edge) is left out,
// and so is colour, such as a title bar's.
struct text_band {
    int top, bottom, right;
};

std::vector<text_band> text_bands(const rgb_image& shot)
{
    constexpr int EDGE = 8;
    auto dark_grey = [](uint32_t c) {
        int r = static_cast<int>(c >> 16 & 255), g = static_cast<int>(c >> 8 & 255), b = static_cast<int>(c & 255);
        return std::max({r, g, b}) < 110 && std::max({r, g, b}) - std::min({r, g, b}) < 24;
    };
    std::vector<text_band> bands;
    bool inside = false;
    for (int y = EDGE; y < shot.height - EDGE; ++y) {
        int right = -1;
        for (int x = EDGE; x < shot.width - EDGE; ++x) {
            if (dark_grey(shot.at(x, y))) {
                right = x;
            }
        }
        if (right < 0) {
            if (inside && bands.back().bottom - bands.back().top < 2) {
                bands.pop_back();
            }
            inside = false;
        } else if (!inside) {
            bands.push_back(text_band{y, y, right});
            inside = true;
        } else {
            bands.back().bottom = y;
            bands.back().right = std::max(bands.back().right, right);
        }
    }
    return bands;
}

// Started as Explorer starts it, with no console and no standard handles:
// the same text in a box of its own, its columns lined up in a fixed-pitch
// font, and the status once it is closed.
TEST_F(Win32Window, WithoutAConsoleTheUsageComesInABoxInAFixedPitchFont)
{
    launch({"start", "/wait", "/unix", MINEHUNT_EXE, "x"});
    std::string box;
    ASSERT_TRUE(poll_until(
        [&] {
            box = run_x_program(display(), {"xdotool", "search", "--onlyvisible", "--name", "^minehunt$"}).out;
            return !box.empty() || game().ended();
        },
        START_TIMEOUT_MS))
        << "no message box";
    ASSERT_FALSE(game().ended()) << "ended without showing the text: " << game().standard_error();
    box = box.substr(0, box.find('\n'));
    window_geometry shown = geometry(box);
    EXPECT_TRUE(shown.width < screen_size().width && shown.height < screen_size().height && shown.width > 0)
        << "a window of " << shown.width << " x " << shown.height;

    // Lines of the same length that end in the same character end at the
    // same pixel only in a fixed-pitch font: "Where x is the horizontal size
    // (0:use default)" and "      y is the vertical size   (0:use default)",
    // and " Left mouse button: Open the square" and "Right mouse button: Mark
    // the square". The first of the usage's 13 lines with text is the
    // "Usage is:" line; bands above it are the title bar's.
    std::vector<text_band> bands;
    ASSERT_TRUE(poll_until(
        [&] {
            rgb_image shot;
            std::string why;
            if (!capture_window(server().connection(), std::stoul(box), shot, why)) {
                return false;
            }
            bands = text_bands(shot);
            return bands.size() >= 14;
        },
        EFFECT_TIMEOUT_MS))
        << bands.size() << " lines of text in the box";
    std::ostringstream seen;
    for (const text_band& band : bands) {
        seen << " [" << band.top << "-" << band.bottom << " to x " << band.right << "]";
    }
    // The usage's lines with text, bottom up from the last band before the
    // button: "Other key", "ESC key", "is equal", "Left+Right", the three
    // "-The" lines, "Right mouse", " Left mouse", "m is", "y is", "Where".
    ASSERT_GE(bands.size(), 14U) << seen.str();
    size_t other_key = bands.size() - 2;
    const text_band& where = bands[other_key - 11];
    const text_band& y_line = bands[other_key - 10];
    const text_band& left_mouse = bands[other_key - 8];
    const text_band& right_mouse = bands[other_key - 7];
    EXPECT_NEAR(where.right, y_line.right, 1) << seen.str();
    EXPECT_NEAR(left_mouse.right, right_mouse.right, 1) << seen.str();
    EXPECT_GT(where.right, left_mouse.right) << "46 characters reach further than 35" << seen.str();

    xdotool({"key", "Return"});
    expect_exit_status(1, START_TIMEOUT_MS);
    EXPECT_EQ(game().standard_error(), "");
}

// Wine with no X display to open a window on: CreateWindow fails, and the
// program ends as it does when it finds no graphics adapter.
TEST_F(Win32Window, NoWindowGivesTheGraphicsMessageAndStatus98)
{
    process_result run = run_process(WINE_PROGRAM, {WINE_PROGRAM, MINEHUNT_EXE, "5", "5"}, {"DISPLAY=", "WAYLAND_DISPLAY="},
                                     START_TIMEOUT_MS);
    EXPECT_EQ(run.status, 98) << run.err;
    EXPECT_EQ(run.out, " Graphics System Error: no graphics adapter found (cannot open a window)\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(Win32Window, IdleGameCostsNoCpu)
{
    start_exe({"10", "10"});
    ASSERT_FALSE(HasFatalFailure());
    park_pointer();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    double before = cpu_seconds();
    auto began = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    double used = cpu_seconds() - before;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    double percent = 100.0 * used / wall;
    std::cout << "idle CPU of minehunt.exe under Wine: " << percent << " % (" << used << " s in " << wall << " s)\n";
    RecordProperty("idle_cpu_percent", std::to_string(percent));
    EXPECT_LT(percent, 1.0) << "an idle game keeps a core busy";
    // It was idle, not stopped: the time line still turns.
    EXPECT_TRUE(wait_for_picture([](const frame_picture& frame) { return time_shown(frame, LIGHTRED) >= 5; }));
}

// Both programs started in the same run, each timed from its start to its
// first whole frame on the screen.
TEST_F(Win32Window, FirstFrameUnderWineAndInTheLinuxWindow)
{
    auto time_start = [&](bool linux_game) {
        play_linux_game(linux_game);
        auto began = std::chrono::steady_clock::now();
        if (linux_game) {
            start({"10", "10"});
        } else {
            start_exe({"10", "10"});
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        xdotool({"key", "Escape"});
        expect_exit_status(0);
        return seconds;
    };
    double wine = time_start(false);
    ASSERT_FALSE(HasFatalFailure());
    double wine_again = time_start(false);
    ASSERT_FALSE(HasFatalFailure());
    double linux = time_start(true);
    ASSERT_FALSE(HasFatalFailure());
    std::cout << "first frame: minehunt.exe under Wine " << wine << " s (Wine server started), " << wine_again
              << " s (running); Linux window " << linux << " s\n";
    RecordProperty("first_frame_wine_s", std::to_string(wine));
    RecordProperty("first_frame_wine_running_s", std::to_string(wine_again));
    RecordProperty("first_frame_linux_s", std::to_string(linux));
    play_linux_game(false);
}

} // namespace
