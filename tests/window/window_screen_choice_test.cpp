// The screen the player picks with MINEHUNT_SCREEN, in the real window: the
// 640 x 350 one opens at its own whole scale and plays its own board and
// status lines; "vga" and a value that names no screen give the 640 x 480
// one, the latter with one line of warning on standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace {

struct screen_case {
    const char* name;
    const char* value;         // of MINEHUNT_SCREEN
    int frame_height;          // of the screen it gives
    const char* warning;       // the game's whole standard error
    bool beyond_ascii = false; // the value holds bytes that are not UTF-8
};

// A value far longer than the warning quotes.
const std::string LONG_VALUE(100000, 'e');

const screen_case SCREEN_CASES[] = {
    {"Ega", "ega", EGA_FRAME_HEIGHT, ""},
    {"EgaInCapitals", "EGA", EGA_FRAME_HEIGHT, ""},
    {"EgaSquare", "ega-square", EGA_FRAME_HEIGHT, ""},
    {"Vga", "vga", FRAME_HEIGHT, ""},
    {"Unknown", "cga", FRAME_HEIGHT,
     "minehunt: MINEHUNT_SCREEN 'cga' is not a screen: use ega (640 x 350 at 4:3), "
     "ega-square (640 x 350, square pixels) or vga (640 x 480, the default)\n"},
    {"LongerThanEga", "egaa", FRAME_HEIGHT,
     "minehunt: MINEHUNT_SCREEN 'egaa' is not a screen: use ega (640 x 350 at 4:3), "
     "ega-square (640 x 350, square pixels) or vga (640 x 480, the default)\n"},
    // Bytes a terminal would act on are not written as they are.
    {"Controls", "\x01\x1b[2J", FRAME_HEIGHT,
     "minehunt: MINEHUNT_SCREEN '\\x01\\x1b[2J' is not a screen: use ega (640 x 350 at 4:3), "
     "ega-square (640 x 350, square pixels) or vga (640 x 480, the default)\n"},
    {"Unprintable", "\x01\x1b[2J\xff\xfe", FRAME_HEIGHT,
     "minehunt: MINEHUNT_SCREEN '\\x01\\x1b[2J\\xff\\xfe' is not a screen: use ega (640 x 350 at 4:3), "
     "ega-square (640 x 350, square pixels) or vga (640 x 480, the default)\n",
     true},
    {"Long", LONG_VALUE.c_str(), FRAME_HEIGHT,
     "minehunt: MINEHUNT_SCREEN 'eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee...' is not a screen: use ega (640 x 350 at 4:3), "
     "ega-square (640 x 350, square pixels) or vga (640 x 480, the default)\n"},
};

std::ostream& operator<<(std::ostream& out, const screen_case& c)
{
    return out << c.name; // the values themselves may be long or unprintable
}

// The smallest rectangle right of the status lines holding every pixel that
// is not black, the arrow's left out: where the board is drawn, and nothing
// else.
frame_rect drawn_right_of_the_lines(const frame_picture& frame)
{
    int left = FRAME_WIDTH, top = frame.height, right = -1, bottom = -1;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 100; x < FRAME_WIDTH; ++x) {
            if (frame.at(x, y) != BLACK && !frame.hidden(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? frame_rect{0, 0, 0, 0} : frame_rect{left, top, right - left + 1, bottom - top + 1};
}

frame_rect board_rect(const board_geometry& board)
{
    return frame_rect{board.left, board.top, 15 * board.columns, 15 * board.rows};
}

bool same_rect(const frame_rect& a, const frame_rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string describe(const frame_rect& r)
{
    return std::to_string(r.width) + " x " + std::to_string(r.height) + " from (" + std::to_string(r.x) + ", " +
           std::to_string(r.y) + ")";
}

// The board shown whole at its place, every square raised, and nothing
// else drawn right of the status lines.
bool shows_raised_board_alone(const frame_picture& frame, const board_geometry& board)
{
    return same_rect(drawn_right_of_the_lines(frame), board_rect(board)) &&
           every_square(frame, board, square_look::raised);
}

class screen_test : public window_test {
protected:
    // The window at the largest whole scale of its frame that fits the
    // screen, the first frame filling it. A board shorter than the default
    // stands as far from the middle line on either screen, so the short
    // screen's frame is also the middle of the tall one's, black above and
    // below: only the window's size tells the two apart.
    void expect_window_fits()
    {
        window_geometry screen = screen_size();
        const int k = std::min(screen.width / FRAME_WIDTH, screen.height / picture_height());
        ASSERT_EQ(k, 2) << "the test's screen is " << screen.width << " x " << screen.height;
        window_geometry shown = geometry(window());
        EXPECT_EQ(shown.width, k * FRAME_WIDTH);
        EXPECT_EQ(shown.height, k * picture_height()) << "a window for a picture of " << shown.height / k << " lines";
        EXPECT_EQ(last_picture().scale, k);
        EXPECT_EQ(last_picture().offset_x, 0);
        EXPECT_EQ(last_picture().offset_y, 0);
    }
};

class WindowScreenChoice : public screen_test, public ::testing::WithParamInterface<screen_case> {
protected:
    // Wine hands a Windows program its environment in UTF-16, converted
    // from UTF-8: a byte that is not UTF-8 reaches the exe as '?'.
    bool value_reaches_the_game() const { return !GetParam().beyond_ascii || current_desktop().name != "wine"; }

    void start_on_the_screen(const std::vector<std::string>& args)
    {
        const screen_case& c = GetParam();
        start(args, {std::string("MINEHUNT_SCREEN=") + c.value}, c.frame_height);
    }

    // Esc ends the game quietly, apart from the warning the case expects.
    void expect_esc_ends_with_the_warning()
    {
        xdotool({"key", "Escape"});
        expect_exit_status(0);
        EXPECT_EQ(game().standard_output(), "");
        EXPECT_EQ(game().standard_error(), GetParam().warning);
    }
};

TEST_P(WindowScreenChoice, OpensAtItsScaleWithTheDefaultBoardAndBothStatusLines)
{
    const screen_case& c = GetParam();
    if (!value_reaches_the_game()) {
        GTEST_SKIP() << "the desktop changes the value's bytes before the game sees them";
    }
    start_on_the_screen({});
    ASSERT_FALSE(HasFatalFailure());
    expect_window_fits();

    // 30 x 20 squares from (100, 25) and 96 mines on the short screen, 30 x
    // 28 from (100, 30) and 134 mines on the tall one; the status lines
    // 10 lines above and below the screen's middle line.
    const bool short_screen = c.frame_height == EGA_FRAME_HEIGHT;
    const board_geometry board{30, short_screen ? 20 : 28, 100, short_screen ? 25 : 30};
    const std::string mines = short_screen ? "Mines:   96" : "Mines:  134";
    EXPECT_EQ(mines_line_y(c.frame_height), short_screen ? 164 : 229);
    EXPECT_EQ(time_line_y(c.frame_height), short_screen ? 184 : 249);
    park_pointer();
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return frame.whole() && shows_raised_board_alone(frame, board) && mines_line(frame) == mines &&
               time_shown(frame, LIGHTRED) >= 1;
    })) << "drawn right of the status lines: "
        << describe(drawn_right_of_the_lines(last_picture())) << ", not " << describe(board_rect(board))
        << board_map(last_picture(), board) << "\nmines line '" << mines_line(last_picture()) << "', time line '"
        << time_line(last_picture(), LIGHTRED) << "'";
    expect_esc_ends_with_the_warning();
}

TEST_P(WindowScreenChoice, OneClickFloodsAMineFreeBoard)
{
    const screen_case& c = GetParam();
    if (!value_reaches_the_game()) {
        GTEST_SKIP() << "the desktop changes the value's bytes before the game sees them";
    }
    start_on_the_screen({"5", "5", "-1"}); // a negative count places no mines
    ASSERT_FALSE(HasFatalFailure());
    expect_window_fits();
    board_geometry board = board_of(5, 5, c.frame_height);
    park_pointer();
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return shows_raised_board_alone(frame, board) && mines_line(frame) == "Mines:   -1";
    })) << "drawn right of the status lines: "
        << describe(drawn_right_of_the_lines(last_picture())) << board_map(last_picture(), board) << "\nmines line '"
        << mines_line(last_picture()) << "'";
    click_opens_every_square(board);
    expect_esc_ends_with_the_warning();
}

std::string screen_case_name(const ::testing::TestParamInfo<screen_case>& c)
{
    return c.param.name;
}

INSTANTIATE_TEST_SUITE_P(Values, WindowScreenChoice, ::testing::ValuesIn(SCREEN_CASES), screen_case_name);

// Boards of other sizes on the short screen: fewer rows than its 20 are
// centred inside them, the left edge stays at 100, and a height the short
// screen has no room for gives its default rows.
struct short_board_case {
    const char* name;
    std::vector<std::string> args;
    int columns, rows, top;
};

std::ostream& operator<<(std::ostream& out, const short_board_case& c)
{
    return out << c.name;
}

class WindowShortBoard : public screen_test, public ::testing::WithParamInterface<short_board_case> {};

TEST_P(WindowShortBoard, StandsWhereTheGameCentresIt)
{
    const short_board_case& c = GetParam();
    start(c.args, {"MINEHUNT_SCREEN=ega"}, EGA_FRAME_HEIGHT);
    ASSERT_FALSE(HasFatalFailure());
    expect_window_fits();
    const board_geometry board{c.columns, c.rows, 100, c.top};
    EXPECT_EQ(board_of(c.columns, c.rows, EGA_FRAME_HEIGHT).top, c.top) << "the reader's own board";
    park_pointer();
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) { return shows_raised_board_alone(frame, board); }))
        << "drawn right of the status lines: " << describe(drawn_right_of_the_lines(last_picture())) << ", not "
        << describe(board_rect(board)) << board_map(last_picture(), board);
    xdotool({"key", "Escape"});
    expect_exit_status(0);
    EXPECT_EQ(game().standard_error(), "");
}

std::string short_board_name(const ::testing::TestParamInfo<short_board_case>& c)
{
    return c.param.name;
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowShortBoard,
                         ::testing::Values(short_board_case{"TenBySix", {"10", "6"}, 10, 6, 130},
                                           short_board_case{"OneRowShort", {"29", "19"}, 29, 19, 32},
                                           short_board_case{"TooManyRows", {"10", "21"}, 10, 20, 25},
                                           short_board_case{"OneSquare", {"1", "1"}, 1, 1, 167}),
                         short_board_name);

} // namespace
