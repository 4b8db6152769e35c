// Plays the window suites share: each is played the same way on whichever
// game the fixture started (the Linux window or the Windows exe), on a board
// without mines, and judged from the screen.
#include <string>

#include "window_fixture.h"

bool mine_free_game_under_way(const frame_picture& frame)
{
    return every_square(frame, board_of(5, 5), square_look::raised) && mines_line(frame) == "Mines:   -1";
}

bool won_board_of_mines(const frame_picture& frame)
{
    board_geometry board = board_of(2, 2);
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 2; ++row) {
            if (mark_of(frame, board, column, row) != square_mark::mine) {
                return false;
            }
        }
    }
    return time_shown(frame, LIGHTGREEN) == 0;
}

void window_test::play_one_click_opens_every_square()
{
    board_geometry board = board_of(5, 5);
    EXPECT_TRUE(every_square(last_picture(), board, square_look::raised)) << board_map(last_picture(), board);
    EXPECT_TRUE(wait_for_picture([](const frame_picture& frame) { return mines_line(frame) == "Mines:   -1"; }))
        << "mines line reads '" << mines_line(last_picture()) << "'";
    click_opens_every_square(board);
}

void window_test::click_opens_every_square(const board_geometry& board)
{
    point_at_square(board, 2, 2);
    xdotool({"click", "1"});
    park_pointer();
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return every_square(frame, board, square_look::sunken) && mines_line(frame) == "Mines:   -1";
    })) << "not every square opened"
        << board_map(last_picture(), board);
}

void window_test::play_right_clicks_cycle_the_marks()
{
    board_geometry board = board_of(5, 5);
    struct step {
        square_mark mark;
        const char* mines;
    };
    const step steps[] = {
        {square_mark::mine, "Mines:   -2"},
        {square_mark::maybe, "Mines:   -1"},
        {square_mark::none, "Mines:   -1"},
        {square_mark::mine, "Mines:   -2"},
    };
    // Pointing low and right in the square keeps the arrow off its disc.
    point_at_square(board, 1, 3, 12, 12);
    int clicks = 0;
    for (const step& expected : steps) {
        xdotool({"click", "3"});
        ++clicks;
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return look_of(frame, board, 1, 3) == square_look::raised && mark_of(frame, board, 1, 3) == expected.mark &&
                   mines_line(frame) == expected.mines;
        })) << "after "
            << clicks << " right clicks: " << mark_of(last_picture(), board, 1, 3) << ", mines line '"
            << mines_line(last_picture()) << "'";
    }
}

void window_test::play_release_outside_the_window()
{
    board_geometry board = board_of(5, 5);
    point_at_square(board, 2, 2);
    xdotool({"mousedown", "1"});
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return look_of(frame, board, 2, 2) == square_look::sunken;
    })) << "the pressed square is not pushed in"
        << board_map(last_picture(), board);

    // Straight down out of the window to the screen's bottom row. The arrow
    // stops at the board's edge, so the press moves to the bottom square of
    // the column; letting go there opens it, and with no mines the whole
    // board. A game that did not hold on to the pointer never sees it.
    window_geometry at = geometry(window());
    window_geometry screen = screen_size();
    ASSERT_LT(at.y + at.height, screen.height) << "no room below the window to let go in";
    int wx = 0, wy = 0;
    window_point(board.x0(2) + 7, board.y0(2) + 7, wx, wy);
    int x = at.x + wx;
    xdotool({"mousemove", std::to_string(x), std::to_string(screen.height - 1)});
    // The button is let go once the game shows the press moved, as a hand
    // moving the mouse would be seen holding it down on the way. Sent before
    // that, on a busy machine the move and the release reach one reading of
    // the mouse together: the pointer is then on a square it never pressed
    // and, by the game's rules, the release opens nothing.
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return look_of(frame, board, 2, 4) == square_look::sunken && look_of(frame, board, 2, 2) == square_look::raised;
    })) << "the press did not follow the pointer out of the window"
        << board_map(last_picture(), board);
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return every_square(frame, board, square_look::sunken);
    })) << "the release outside the window was lost"
        << board_map(last_picture(), board);
}

void window_test::play_right_click_storms()
{
    board_geometry board = board_of(30, 28);
    // Three clicks bring a square back to no mark, so a square's mark tells
    // its clicks modulo three: one lost or doubled click shows.
    struct storm {
        int column, clicks;
        square_mark mark;
    };
    const storm storms[] = {
        {5, 300, square_mark::none},
        {6, 301, square_mark::mine},
        {7, 302, square_mark::maybe},
        {8, 1, square_mark::mine}, // comes last: once it shows, every click before it has been read
    };
    for (const storm& s : storms) {
        point_at_square(board, s.column, 5, 12, 12);
        xdotool({"click", "--repeat", std::to_string(s.clicks), "--delay", "1", "3"});
    }
    park_pointer();
    EXPECT_TRUE(
        wait_for_picture([&](const frame_picture& frame) { return mark_of(frame, board, 8, 5) == square_mark::mine; },
                         2 * EFFECT_TIMEOUT_MS))
        << "the last click never showed";
    for (const storm& s : storms) {
        EXPECT_EQ(mark_of(last_picture(), board, s.column, 5), s.mark) << "after " << s.clicks << " clicks";
        EXPECT_EQ(look_of(last_picture(), board, s.column, 5), square_look::raised);
    }
    // Two squares hold a mine mark; the maybe marks give theirs back.
    EXPECT_EQ(mines_line(last_picture()), "Mines:   -3");
}

void window_test::play_fullscreen_keys_keep_the_game()
{
    board_geometry board = board_of(5, 5);
    point_at_square(board, 1, 3, 12, 12);
    xdotool({"click", "3"});
    auto marked_game = [&](const frame_picture& frame) {
        return mark_of(frame, board, 1, 3) == square_mark::mine && mines_line(frame) == "Mines:   -2";
    };
    ASSERT_TRUE(wait_for_picture(marked_game)) << "the mark was not put";
    expect_fullscreen_keys_toggle(marked_game);
}
