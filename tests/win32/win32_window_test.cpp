// What only minehunt.exe under Wine shows, beside the desktop suite it
// plays on its wine desktop: the window's icon, the keys it reads by their
// scan codes and the fullscreen toggle, Alt+F4, its texts without a
// console, no window without a display, how a lost X server ends it, and an
// idle game costing no CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <thread>

#include "window_icon.h"
#include "wine_fixture.h"

namespace {

using Win32Window = wine_test;

// Its icon is the game's mine-marked square: light grey, the mark's yellow
// at the centre. (How it opens, plays and ends is the desktop suite's.)
TEST_F(Win32Window, ItsWindowShowsTheGamesIcon)
{
    start_exe({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    std::vector<unsigned long> icon = window_icon(display(), window(), 32);
    ASSERT_EQ(icon.size(), 32U * 32U) << "the window has no icon of 32 x 32";
    EXPECT_EQ(icon[4 * 32 + 4] & 0xFFFFFFU, 0xAAAAAAU);
    EXPECT_EQ(icon[16 * 32 + 16] & 0xFFFFFFU, 0xFFFF55U);
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

// The 640 x 350 screen at 4:3, its lines repeated to 480 (read by that
// rule), and the pointer's rows following the picture's.
TEST_F(Win32Window, TheShortScreenShowsItsBoardTallAndTakesClicksOnItsLastRow)
{
    start_exe({}, {"MINEHUNT_SCREEN=ega"}, EGA_FRAME_HEIGHT);
    ASSERT_FALSE(HasFatalFailure());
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
    launch_wine({"start", "/wait", "/unix", binary(), "x"});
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
    std::vector<std::string> command = game_command(binary(), {"5", "5"});
    process_result run = run_process(command.front(), command, {"DISPLAY=", "WAYLAND_DISPLAY="}, START_TIMEOUT_MS);
    EXPECT_EQ(run.status, 98) << run.err;
    EXPECT_EQ(run.out, " Graphics System Error: no graphics adapter found (cannot open a window)\n");
    EXPECT_EQ(run.err, "");
}

// A lost X server ends the exe under Wine with status 1 and Xlib's own
// line, not with the lost display's status of the Linux window: Wine's X11
// driver sets a handler for X protocol errors only (XSetErrorHandler), so
// an I/O error reaches Xlib's default handler, which prints its line and
// exits the process with 1 from inside the driver. No code of the game
// runs again to say otherwise (winex11.so imports XSetErrorHandler and no
// XSetIOErrorHandler). Held here, so a Wine that changes it shows.
TEST_F(Win32Window, ALostXServerEndsItThroughXlibWithStatusOne)
{
    start_exe({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    server().kill_now();
    process_end end = wait_for_exit(2 * EFFECT_TIMEOUT_MS);
    EXPECT_TRUE(end.exited && end.status == 1) << "after its X server went away the game " << end.describe();
    // Xlib's line (with its CR LF), once for each connection of Wine's that
    // found the server gone, and nothing else.
    const std::string line = "X connection to " + display() + " broken (explicit kill or server shutdown).\r\n";
    std::string rest = game().standard_error();
    int lines = 0;
    while (rest.rfind(line, 0) == 0) {
        rest.erase(0, line.size());
        lines++;
    }
    EXPECT_TRUE(lines >= 1 && rest.empty()) << "standard error:\n" << game().standard_error();
    EXPECT_EQ(game().standard_output(), "");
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

} // namespace
