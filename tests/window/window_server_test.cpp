// The game on X servers of other kinds: screens 15, 16, 24 and 30 bits
// deep, and servers without the shared-memory or the rendering extension.
// On each the marks and the flood read back pixel for pixel, nothing is
// written to standard error, a present that answers a click sends the
// part of the window that changed, not all of it, and the system's pointer
// over the window shows nothing.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "window_fixture.h"

namespace {

struct server_case {
    const char* name;
    const char* screen;
    std::vector<std::string> arguments;
};

class WindowServerKinds : public window_test, public ::testing::WithParamInterface<server_case> {
protected:
    std::string screen_spec() const override { return GetParam().screen; }
    std::vector<std::string> server_arguments() const override { return GetParam().arguments; }
};

// The trace's present lines that answered input, from the first click on:
// by then the window is shown and painted whole.
std::vector<std::string> presents_after_input(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    bool clicked = false;
    for (std::string line; std::getline(in, line);) {
        clicked = clicked || line.rfind("present input=down", 0) == 0;
        if (clicked && line.rfind("present input=", 0) == 0 && line.rfind("present input=none", 0) != 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_P(WindowServerKinds, PlaysPixelForPixelSendingOnlyWhatChanged)
{
    if (!plays_on_the_x_server()) {
        GTEST_SKIP() << "the game is not a client of the test's X server";
    }
    const std::string trace =
        (std::filesystem::temp_directory_path() / ("minehunt-trace-" + std::to_string(getpid()))).string();
    start({"5", "5", "-1"}, {"MINEHUNT_TRACE=" + trace});
    ASSERT_FALSE(HasFatalFailure());
    play_right_clicks_cycle_the_marks();
    // The arrow follows the pointer from square to square: each move sends
    // where the arrow was and where it is now, and both must reach the
    // screen, the square left behind drawn whole again.
    const board_geometry board = board_of(5, 5);
    struct stop {
        int column, row;
    };
    for (const stop& at : {stop{0, 0}, stop{4, 4}, stop{2, 1}, stop{1, 3}}) {
        point_at_square(board, at.column, at.row, 12, 12);
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return frame.pointer_seen && frame.pointer_x == board.x0(at.column) + 12 &&
                   frame.pointer_y == board.y0(at.row) + 12 && every_square(frame, board, square_look::raised) &&
                   mark_of(frame, board, 1, 3) == square_mark::mine;
        })) << "with the pointer on square " << at.column << "," << at.row << " the arrow is "
            << (last_picture().pointer_seen ? "at " + std::to_string(last_picture().pointer_x) + "," +
                                                  std::to_string(last_picture().pointer_y)
                                            : std::string("not seen"))
            << board_map(last_picture(), board);
    }
    xdotool({"key", "n"}); // a new game, for the flood
    ASSERT_TRUE(wait_for_picture([](const frame_picture& frame) {
        return every_square(frame, board_of(5, 5), square_look::raised) &&
               mark_of(frame, board_of(5, 5), 1, 3) == square_mark::none;
    }));
    play_one_click_opens_every_square();
    xdotool({"key", "Escape"});
    expect_exit_status(0);
    EXPECT_EQ(game().standard_error(), "");
    EXPECT_EQ(game().standard_output(), "");

    // The marks' and the flood's presents: each sends a part of the window
    // (the square and the mines line, the board), well under a quarter.
    std::vector<std::string> presents = presents_after_input(trace);
    std::remove(trace.c_str());
    EXPECT_GE(presents.size(), 5u) << "too few presents after clicks in the trace";
    for (const std::string& line : presents) {
        int width = 0, height = 0, full = -1;
        size_t at = line.find(" area=");
        ASSERT_NE(at, std::string::npos) << line;
        ASSERT_EQ(std::sscanf(line.c_str() + at, " area=%dx%d full=%d", &width, &height, &full), 3) << line;
        EXPECT_EQ(full, 0) << "a present that answered input sent the whole window: " << line;
        EXPECT_LT(width * height, 1280 * 960 / 4) << "a present sent most of the window: " << line;
    }
}

// The system's pointer over the window shows no pixel: the game paints its
// own arrow into the frame, and a second pointer would stand over it and
// over the squares beside it. The server's cursor is read where the game's
// arrow is seen to have followed it into the window.
TEST_P(WindowServerKinds, PointerOverTheWindowShowsOnlyTheGamesArrow)
{
    if (!plays_on_the_x_server()) {
        GTEST_SKIP() << "the game is not a client of the test's X server";
    }
    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    const board_geometry board = board_of(5, 5);
    point_at_square(board, 2, 2, 12, 12);
    ASSERT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return frame.pointer_seen && frame.pointer_x == board.x0(2) + 12 && frame.pointer_y == board.y0(2) + 12;
    })) << "the arrow did not follow the pointer into the window";
    Display* server = XOpenDisplay(display().c_str());
    ASSERT_NE(server, nullptr);
    int event_base = 0, error_base = 0;
    ASSERT_TRUE(XFixesQueryExtension(server, &event_base, &error_base)) << "no XFIXES to read the cursor with";
    XFixesCursorImage* cursor = XFixesGetCursorImage(server);
    ASSERT_NE(cursor, nullptr);
    int shown = 0;
    for (int i = 0; i < cursor->width * cursor->height; i++) {
        shown += (cursor->pixels[i] & 0xff000000u) != 0; // ARGB, in the low 32 bits of a long
    }
    EXPECT_EQ(shown, 0) << "the system's pointer shows " << shown << " pixels of its " << cursor->width << " x "
                        << cursor->height;
    XFree(cursor);
    XCloseDisplay(server);
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

INSTANTIATE_TEST_SUITE_P(
    , WindowServerKinds,
    ::testing::Values(server_case{"Depth15", "1280x1024x15", {}}, server_case{"Depth16", "1280x1024x16", {}},
                      server_case{"Depth24", "1280x1024x24", {}}, server_case{"Depth30", "1280x1024x30", {}},
                      server_case{"NoSharedMemory", "1280x1024x24", {"-extension", "MIT-SHM"}},
                      server_case{"NoRendering", "1280x1024x24", {"-extension", "RENDER"}},
                      server_case{
                          "Depth16NoRendering", "1280x1024x16", {"-extension", "RENDER", "-extension", "MIT-SHM"}}),
    [](const ::testing::TestParamInfo<server_case>& c) { return std::string(c.param.name); });

} // namespace
