// Whole games on the scripted host, from the first click to the end display,
// each behaviour checked on the framebuffer and in the game's counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "devices/mouse.h"
#include "field/field.h"
#include "hosts/scripted/scripted_host.h"
#include "platform/mouse_driver.h"
#include "platform/random.h"
#include "play/play.h"
#include "support/game_script.h"

namespace {

int count_where(bool (*test)(const cell&))
{
    int n = 0;
    for (int i = 0; i < columns * rows; i++) {
        n += test(field[i]);
    }
    return n;
}

int opened_squares()
{
    return count_where([](const cell& c) { return c.opened == 1; });
}

// The invariants of a running game, checked whenever a test looks.
void expect_invariants()
{
    int closed_free = count_where([](const cell& c) { return c.content != MINE && !c.opened; });
    int pressed = count_where([](const cell& c) { return c.pressed && !c.opened; });
    int mine_marks = count_where([](const cell& c) { return c.mark == MARK_MINE; });
    // A negative count places no mines but still adds to closed_safe.
    int never_placed = mine_count < 0 ? -mine_count : 0;
    EXPECT_LE(pressed, 1);
    EXPECT_EQ(closed_safe, closed_free - pressed + never_placed);
    EXPECT_EQ(mines_left, static_cast<int16_t>(mine_count - mine_marks));
    EXPECT_EQ(count_where([](const cell& c) { return c.opened && c.mark == MARK_MINE; }), 0);
}

struct square {
    int16_t col, row;
};

// The first mine of the field, column by column.
square first_mine()
{
    for (int16_t c = 0; c < columns; c++) {
        for (int16_t r = 0; r < rows; r++) {
            if (cell_at(c, r).content == MINE) {
                return {c, r};
            }
        }
    }
    return {-1, -1};
}

// A square's 15 x 15 pixels as rows of letters: W white, d dark grey,
// . light grey, R light red, B light blue, Y yellow, k black, ? any other.
std::vector<std::string> square_pixels(board_origin board, int16_t col, int16_t row)
{
    std::vector<std::string> rows_seen;
    for (int16_t dy = 0; dy < 15; dy++) {
        std::string line;
        for (int16_t dx = 0; dx < 15; dx++) {
            uint8_t pixel = pixel_at(static_cast<int16_t>(board.left + 15 * col + dx),
                                     static_cast<int16_t>(board.top + 15 * row + dy));
            switch (pixel) {
            case WHITE: line += 'W'; break;
            case DARKGRAY: line += 'd'; break;
            case LIGHTGRAY: line += '.'; break;
            case LIGHTRED: line += 'R'; break;
            case LIGHTBLUE: line += 'B'; break;
            case YELLOW: line += 'Y'; break;
            case BLACK: line += 'k'; break;
            default: line += '?'; break;
            }
        }
        rows_seen.push_back(line);
    }
    return rows_seen;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += "\n" + line;
    }
    return text;
}

} // namespace

TEST(Game, PressPreviewFollowsThePointerAndReleaseOpens)
{
    scripted_setup();
    game_script s{vga_board(5)};
    s.point_at(1, 1);
    s.press(0);
    int64_t pressed_at = s.t;
    s.point_at(2, 1);
    int64_t moved_at = s.t;
    s.release(0);
    scripted_check_at(pressed_at, [&] {
        EXPECT_EQ(look_of(s.board, 1, 1), square_look::sunken);
        EXPECT_EQ(cell_at(1, 1).pressed, 1);
        EXPECT_EQ(closed_safe, 25);
        expect_invariants();
    });
    scripted_check_at(moved_at, [&] {
        EXPECT_EQ(look_of(s.board, 1, 1), square_look::raised) << "the square left behind is raised again";
        EXPECT_EQ(cell_at(1, 1).pressed, 0);
        EXPECT_EQ(look_of(s.board, 2, 1), square_look::sunken);
        EXPECT_EQ(closed_safe, 25);
        expect_invariants();
    });
    scripted_result result = scripted_run({"minehunt", "5", "5", "-1"});
    ASSERT_FALSE(result.exited);
    // No mines: the release floods the whole board open.
    EXPECT_EQ(opened_squares(), 25);
    for (int16_t c = 0; c < 5; c++) {
        for (int16_t r = 0; r < 5; r++) {
            EXPECT_EQ(look_of(s.board, c, r), square_look::sunken) << c << "," << r;
        }
    }
    EXPECT_EQ(closed_safe, 1) << "26 from a count of -1, less 25 squares";
    expect_invariants();
}

TEST(Game, PressingOverOpenedOrMineMarkedSquaresShowsNothing)
{
    // Opened squares first: a 3 x 1 board without mines opens whole.
    scripted_setup();
    game_script s{vga_board(1)};
    s.right_click(2, 0);
    s.click(0, 0);
    s.point_at(1, 0);
    s.press(0);
    int64_t held = s.t;
    s.release(0);
    s.point_at(2, 0);
    s.press(0);
    int64_t held_on_mark = s.t;
    s.release(0);
    scripted_check_at(held, [&] {
        EXPECT_EQ(cell_at(1, 0).opened, 1);
        EXPECT_EQ(cell_at(1, 0).pressed, 0) << "an opened square is not pressed again";
    });
    scripted_check_at(held_on_mark, [&] {
        EXPECT_EQ(cell_at(2, 0).pressed, 0);
        EXPECT_EQ(look_of(s.board, 2, 0), square_look::raised);
        EXPECT_EQ(mark_colour(s.board, 2, 0), LIGHTRED);
    });
    scripted_result result = scripted_run({"minehunt", "3", "1", "-1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(cell_at(2, 0).opened, 0) << "releasing over a mine mark does nothing";
    expect_invariants();
}

TEST(Game, RightButtonCyclesTheMarksAndMinesLeftFollows)
{
    scripted_setup();
    game_script s{vga_board(5)};
    std::vector<int64_t> after;
    for (int i = 0; i < 3; i++) {
        s.right_click(3, 2);
        s.pause(100);
        after.push_back(s.t);
    }
    struct look { uint8_t disc, centre; int16_t mines_left; };
    std::vector<look> expected = {{LIGHTRED, YELLOW, -2}, {LIGHTBLUE, YELLOW, -1}, {LIGHTGRAY, LIGHTGRAY, -1}};
    for (int i = 0; i < 3; i++) {
        scripted_check_at(after[static_cast<size_t>(i)], [&, i] {
            EXPECT_EQ(look_of(s.board, 3, 2), square_look::raised);
            EXPECT_EQ(mark_colour(s.board, 3, 2), expected[static_cast<size_t>(i)].disc) << i;
            EXPECT_EQ(centre_colour(s.board, 3, 2), expected[static_cast<size_t>(i)].centre) << i;
            EXPECT_EQ(mines_left, expected[static_cast<size_t>(i)].mines_left) << i;
            expect_invariants();
        });
    }
    scripted_check_at(after[0], [] { EXPECT_TRUE(mines_line_reads("Mines:   -2", LIGHTRED)); });
    scripted_result result = scripted_run({"minehunt", "5", "5", "-1"});
    ASSERT_FALSE(result.exited);
    EXPECT_TRUE(mines_line_reads("Mines:   -1", LIGHTRED));
}

TEST(Game, HoldingTheRightButtonMarksOneSquareOnly)
{
    scripted_setup();
    game_script s{vga_board(5)};
    s.point_at(0, 0);
    s.press(1);
    s.point_at(1, 0);
    s.point_at(2, 0);
    s.release(1);
    s.right_click(3, 0);
    scripted_result result = scripted_run({"minehunt", "5", "5", "-1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(cell_at(0, 0).mark, MARK_MINE);
    EXPECT_EQ(cell_at(1, 0).mark, MARK_NONE);
    EXPECT_EQ(cell_at(2, 0).mark, MARK_NONE);
    EXPECT_EQ(cell_at(3, 0).mark, MARK_MINE) << "after a pass with no button the latch is clear";
    expect_invariants();
}

TEST(Game, RightButtonOverAnOpenedSquareSetsNoLatch)
{
    scripted_setup();
    game_script s{vga_board(1)};
    s.right_click(2, 0); // keeps (2, 0) out of the fill
    s.click(0, 0);       // floods (0, 0) and (1, 0)
    s.right_click(2, 0); // MARK_MAYBE, so the next right action shows
    s.point_at(1, 0);    // opened
    s.press(1);
    s.point_at(2, 0);    // still held: no latch was set, so this cycles
    s.release(1);
    scripted_result result = scripted_run({"minehunt", "3", "1", "-1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(cell_at(1, 0).opened, 1);
    EXPECT_EQ(cell_at(2, 0).mark, MARK_NONE);
    expect_invariants();
}

TEST(Game, AMarkChangeEndsThePressPreview)
{
    // Left held over the only mine-free square, right added, left let go:
    // the right action marks the square. It must not stay pushed in, or the
    // win test would find closed_safe at 0 with that square still closed.
    scripted_setup();
    game_script s{vga_board(1)};
    scripted_check_at(s.t, [&] {
        int16_t safe = first_mine().col == 0 ? 1 : 0;
        game_script more{s.board, s.t + 50};
        more.point_at(safe, 0);
        more.press(0);
        more.press(1);
        more.release(0);
        int64_t marked = more.t;
        more.release(1);
        more.pause(200);
        scripted_check_at(marked, [&s, safe] {
            EXPECT_EQ(cell_at(safe, 0).mark, MARK_MINE);
            EXPECT_EQ(cell_at(safe, 0).pressed, 0);
            EXPECT_EQ(look_of(s.board, safe, 0), square_look::raised);
            expect_invariants();
        });
    });
    scripted_result result = scripted_run({"minehunt", "2", "1", "1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(closed_safe, 1);
    EXPECT_EQ(pointer_hide_depth(), 0) << "not won: the mine-free square is closed";
    expect_invariants();
}

TEST(Game, LossByReleaseShowsEveryMineAndEveryWrongMark)
{
    std::vector<std::string> args = {"minehunt", "6", "6", "5"};
    int64_t start = start_with_field(args, [] { return cell_at(0, 0).content != MINE && cell_at(5, 5).content == MINE; });
    ASSERT_GT(start, 0);
    scripted_options options;
    options.start_seconds = start;
    scripted_setup(options);
    game_script s{vga_board(6)};
    s.right_click(0, 0); // a wrong mine mark
    s.right_click(5, 5); // a right one
    s.click(0, 0);       // marked: does nothing
    square mine = {-1, -1};
    int64_t found_at = s.t;
    s.pause(100);
    scripted_check_at(found_at, [&] {
        // The first unmarked mine, clicked to lose.
        for (int16_t c = 0; c < columns && mine.col < 0; c++) {
            for (int16_t r = 0; r < rows; r++) {
                if (cell_at(c, r).content == MINE && cell_at(c, r).mark == MARK_NONE) {
                    mine = {c, r};
                    break;
                }
            }
        }
        game_script more{s.board, s.t};
        more.click(mine.col, mine.row);
        more.pause(500);
    });
    scripted_result result = scripted_run(args);
    ASSERT_FALSE(result.exited) << "waiting for the key after the loss";
    ASSERT_GE(mine.col, 0);
    EXPECT_EQ(cell_at(mine.col, mine.row).opened, 0) << "the mine that was released on is not opened";
    EXPECT_EQ(cell_at(mine.col, mine.row).pressed, 1);
    EXPECT_EQ(look_of(s.board, mine.col, mine.row), square_look::sunken);
    for (int16_t c = 0; c < 6; c++) {
        for (int16_t r = 0; r < 6; r++) {
            int16_t x0 = static_cast<int16_t>(s.board.left + 15 * c), y0 = static_cast<int16_t>(s.board.top + 15 * r);
            if (cell_at(c, r).content == MINE) {
                EXPECT_EQ(pixel_at(x0 + 2, y0 + 3), LIGHTRED) << "red block, top left";
                EXPECT_EQ(pixel_at(x0 + 9, y0 + 10), LIGHTRED) << "red block, bottom right";
                EXPECT_EQ(pixel_at(x0 + 7, y0 + 8), BLACK) << "the star's middle";
                EXPECT_EQ(pixel_at(x0 + 3, y0 + 4), LIGHTRED) << "the star's cell starts one right and one down";
            }
        }
    }
    int16_t x0 = s.board.left, y0 = s.board.top;
    EXPECT_EQ(pixel_at(x0, y0), YELLOW) << "the wrong mark's yellow cross";
    EXPECT_EQ(pixel_at(x0 + 14, y0 + 14), YELLOW);
    EXPECT_EQ(pixel_at(x0 + 14, y0), YELLOW);
    EXPECT_EQ(pixel_at(x0 + 7, y0 + 7), YELLOW);
    EXPECT_EQ(pointer_hide_depth(), 2) << "hidden by the loss display and by the ending";
    EXPECT_FALSE(pointer_visible());
}

TEST(Game, AShownMineIsARedBlockWithTheStarOnIt)
{
    // 3 x 1 with two mines: the one released on is shown on its sunken face,
    // the other on its raised face. The star lies wholly on the block.
    struct shown {
        bool released_on;
        std::vector<std::string> pixels;
    };
    const std::vector<shown> cases = {
        {false, {"WWWWWWWWWWWWWWd", "W.............d", "W.............d", "W.RRRRRRRR....d", "W.RRRRRRRR....d",
                 "W.RRkkRkkR....d", "W.RRRkkkRR....d", "W.Rkkkkkkk....d", "W.RRRkkkRR....d", "W.RRkkRkkR....d",
                 "W.RRRRRRRR....d", "W.............d", "W.............d", "W.............d", "ddddddddddddddd"}},
        {true, {"ddddddddddddddd", "d..............", "d..............", "d.RRRRRRRR.....", "d.RRRRRRRR.....",
                "d.RRkkRkkR.....", "d.RRRkkkRR.....", "d.Rkkkkkkk.....", "d.RRRkkkRR.....", "d.RRkkRkkR.....",
                "d.RRRRRRRR.....", "d..............", "d..............", "d..............", "d.............."}},
    };
    scripted_setup();
    game_script s{vga_board(1)};
    square clicked = {-1, -1}, other = {-1, -1};
    scripted_check_at(s.t, [&] {
        clicked = first_mine();
        for (int16_t c = 0; c < 3; c++) {
            if (cell_at(c, 0).content == MINE && c != clicked.col) {
                other = {c, 0};
            }
        }
        game_script more{s.board, s.t + 50};
        more.click(clicked.col, 0);
        more.pause(200);
    });
    scripted_result result = scripted_run({"minehunt", "3", "1", "2"});
    ASSERT_FALSE(result.exited);
    ASSERT_GE(other.col, 0);
    ASSERT_EQ(pointer_hide_depth(), 2) << "lost";
    for (const shown& c : cases) {
        square at = c.released_on ? clicked : other;
        EXPECT_EQ(joined(square_pixels(s.board, at.col, at.row)), joined(c.pixels))
            << (c.released_on ? "the mine released on" : "a closed mine");
    }
}

TEST(Game, PointerHiddenAfterALossVisibleInTheNextGame)
{
    // Click the one mine of a 2 x 1 board, then a key for the next game.
    scripted_setup();
    game_script s{vga_board(1)};
    scripted_check_at(s.t, [&] {
        square mine = first_mine();
        game_script more{s.board, s.t + 50};
        more.click(mine.col, mine.row);
        more.pause(200);
        int64_t lost = more.t;
        more.key('n');
        more.pause(200);
        scripted_check_at(lost, [] {
            EXPECT_EQ(pointer_hide_depth(), 2);
            EXPECT_FALSE(pointer_visible());
        });
    });
    scripted_result result = scripted_run({"minehunt", "2", "1", "1"});
    ASSERT_FALSE(result.exited);
    EXPECT_TRUE(pointer_visible());
    EXPECT_EQ(opened_squares(), 0) << "a new game";
    EXPECT_EQ(look_of(s.board, 0, 0), square_look::raised);
    EXPECT_EQ(look_of(s.board, 1, 0), square_look::raised);
}

TEST(Game, WinByOpeningMarksEveryMineAndShowsTheTimeInGreen)
{
    scripted_setup();
    game_script s{vga_board(4)};
    int64_t look = s.t;
    scripted_check_at(look, [&] {
        game_script more{s.board, s.t};
        more.pause(2500); // let the time line show 2
        for (int16_t c = 0; c < 4; c++) {
            for (int16_t r = 0; r < 4; r++) {
                if (cell_at(c, r).content != MINE) {
                    more.click(c, r);
                }
            }
        }
        more.pause(300);
    });
    scripted_result result = scripted_run({"minehunt", "4", "4", "3"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(closed_safe, 0);
    for (int16_t c = 0; c < 4; c++) {
        for (int16_t r = 0; r < 4; r++) {
            if (cell_at(c, r).content == MINE) {
                EXPECT_EQ(cell_at(c, r).mark, MARK_MINE);
                EXPECT_EQ(look_of(s.board, c, r), square_look::raised);
                EXPECT_EQ(mark_colour(s.board, c, r), LIGHTRED);
                EXPECT_EQ(centre_colour(s.board, c, r), YELLOW);
            }
        }
    }
    EXPECT_TRUE(mines_line_reads("Mines:    0", LIGHTRED));
    EXPECT_TRUE(time_line_reads(" Time:    2", LIGHTGREEN) || time_line_reads(" Time:    3", LIGHTGREEN));
    EXPECT_EQ(mines_left, 3) << "the win leaves mines_left as it was";
    EXPECT_EQ(pointer_hide_depth(), 1);
}

TEST(Game, AllMineBoardIsWonAtTheFirstPass)
{
    scripted_setup();
    scripted_stop_at(10);
    scripted_result result = scripted_run({"minehunt", "2", "2", "4"});
    ASSERT_FALSE(result.exited);
    board_origin board = vga_board(2);
    for (int16_t c = 0; c < 2; c++) {
        for (int16_t r = 0; r < 2; r++) {
            EXPECT_EQ(mark_colour(board, c, r), LIGHTRED);
            EXPECT_EQ(centre_colour(board, c, r), YELLOW);
        }
    }
    EXPECT_TRUE(mines_line_reads("Mines:    0", LIGHTRED));
    EXPECT_TRUE(time_line_reads(" Time:    0", LIGHTGREEN)) << "won before the first second";
}

TEST(Game, OpeningAroundWithTheRightMarksAndWithAWrongOne)
{
    // 3 x 3 with one mine in a corner other than (0, 0): the middle shows 1.
    std::vector<std::string> args = {"minehunt", "3", "3", "1"};
    int64_t start = start_with_field(args, [] { return cell_at(2, 2).content == MINE; });
    ASSERT_GT(start, 0);
    for (bool right_mark : {true, false}) {
        scripted_options options;
        options.start_seconds = start;
        scripted_setup(options);
        game_script s{vga_board(3)};
        s.click(1, 1);
        s.right_click(right_mark ? 2 : 0, right_mark ? 2 : 0);
        s.both_click(1, 1);
        s.pause(200);
        scripted_result result = scripted_run(args);
        ASSERT_FALSE(result.exited);
        if (right_mark) {
            EXPECT_EQ(opened_squares(), 8) << "won";
            EXPECT_EQ(cell_at(2, 2).opened, 0);
            EXPECT_TRUE(mines_line_reads("Mines:    0", LIGHTRED));
            EXPECT_EQ(pointer_hide_depth(), 1);
        } else {
            EXPECT_EQ(cell_at(2, 2).opened, 1) << "the mine was opened";
            EXPECT_EQ(cell_at(0, 0).opened, 0);
            board_origin board = s.board;
            EXPECT_EQ(pixel_at(board.left + 30 + 2, board.top + 30 + 3), LIGHTRED) << "its red block on a sunken face";
            EXPECT_EQ(look_of(board, 2, 2), square_look::sunken);
            EXPECT_EQ(pixel_at(board.left, board.top), YELLOW) << "the wrong mark crossed";
            EXPECT_EQ(pointer_hide_depth(), 2);
        }
    }
}

TEST(Game, BothButtonsHeldOpenAroundOnceUntilReleased)
{
    // 5 x 1 without mines: (4, 0) closed beside the opened (3, 0).
    scripted_setup();
    game_script s{vga_board(1)};
    s.open_all_but_last(5);
    s.point_at(4, 0);
    s.press(0);
    s.press(1); // both over an unopened square: nothing
    s.point_at(2, 0);
    s.point_at(3, 0); // both still held: the action ran over (2, 0) already
    int64_t held = s.t;
    s.release(0);
    s.release(1);
    int64_t released = s.t;
    s.both_click(3, 0);
    scripted_check_at(held, [] {
        EXPECT_EQ(cell_at(4, 0).opened, 0);
        EXPECT_EQ(cell_at(4, 0).pressed, 0);
        expect_invariants();
    });
    scripted_check_at(released, [] { EXPECT_EQ(cell_at(4, 0).opened, 0); });
    scripted_result result = scripted_run({"minehunt", "5", "1", "-1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(cell_at(4, 0).opened, 1) << "after a release the both-buttons action runs again";
    expect_invariants();
}

TEST(Game, WinWaitsForTheButtonToBeReleased)
{
    // The press preview of the last mine-free square brings closed_safe to 0;
    // leaving it with the button held gives the 1 back and the game goes on.
    scripted_setup();
    game_script s{vga_board(1)};
    scripted_check_at(s.t, [&] {
        square mine = first_mine();
        int16_t safe = mine.col == 0 ? 1 : 0;
        game_script more{s.board, s.t + 50};
        more.right_click(mine.col, 0); // so the held button does not press it
        more.point_at(safe, 0);
        more.press(0);
        int64_t held = more.t;
        more.point_at(mine.col, 0);
        int64_t moved = more.t;
        more.release(0);
        more.pause(100);
        int64_t released = more.t;
        more.click(safe, 0);
        more.pause(100);
        scripted_check_at(held, [] {
            EXPECT_EQ(closed_safe, 0);
            EXPECT_EQ(pointer_hide_depth(), 0) << "not won while the button is held";
        });
        scripted_check_at(moved, [] { EXPECT_EQ(closed_safe, 1); });
        scripted_check_at(released, [] {
            EXPECT_EQ(closed_safe, 1);
            EXPECT_EQ(pointer_hide_depth(), 0);
        });
    });
    scripted_result result = scripted_run({"minehunt", "2", "1", "1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(pointer_hide_depth(), 1) << "won once the last click was released";
    EXPECT_TRUE(time_line_reads(" Time:    0", LIGHTGREEN));
}

TEST(Game, AKeyEndsTheGameAndAnExtendedKeysSecondCodeEndsTheNext)
{
    scripted_setup();
    game_script s{vga_board(5)};
    s.right_click(0, 0);
    // A key with two codes, the second Esc's: it is left waiting and ends
    // the next game at its first pass, which ends the program.
    scripted_key(s.t, 0);
    scripted_key(s.t, 27);
    scripted_result result = scripted_run({"minehunt", "5", "5"});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(pointer_hide_depth(), 1) << "a game ended by a key hides the pointer once";
    EXPECT_EQ(cell_at(0, 0).mark, MARK_NONE) << "the second game was a new one";

    scripted_setup();
    s = game_script{vga_board(5)};
    s.right_click(0, 0);
    s.key('a');
    s.pause(100);
    result = scripted_run({"minehunt", "5", "5"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(cell_at(0, 0).mark, MARK_NONE) << "a new game began";
    EXPECT_TRUE(pointer_visible());
}

TEST(Game, NegativeMineCountCanOnlyBeEndedByAKey)
{
    scripted_setup();
    game_script s{vga_board(5)};
    s.click(2, 2);
    s.pause(1500);
    scripted_stop_at(s.t);
    scripted_result result = scripted_run({"minehunt", "5", "5", "-1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(opened_squares(), 25);
    EXPECT_EQ(pointer_hide_depth(), 0) << "all open, not won";
    EXPECT_TRUE(mines_line_reads("Mines:   -1", LIGHTRED));
    EXPECT_TRUE(time_line_reads(" Time:    1", LIGHTRED));
}

TEST(Status, LinesOnBothScreens)
{
    for (host_adapter adapter : {HOST_ADAPTER_VGA, HOST_ADAPTER_EGA}) {
        scripted_options options;
        options.adapter = adapter;
        scripted_setup(options);
        int64_t first_second = 500;
        scripted_check_at(first_second, [&] {
            EXPECT_TRUE(mines_line_reads(adapter == HOST_ADAPTER_VGA ? "Mines:  134" : "Mines:   96", LIGHTRED));
            EXPECT_TRUE(line_is_blank(static_cast<int16_t>(screen_maxy / 2 + 10))) << "no time line before 1";
        });
        scripted_stop_at(1500);
        scripted_result result = scripted_run({"minehunt"});
        ASSERT_FALSE(result.exited);
        EXPECT_TRUE(time_line_reads(" Time:    1", LIGHTRED));
        EXPECT_EQ(screen_maxy / 2 - 10, adapter == HOST_ADAPTER_VGA ? 229 : 164);
    }
}

TEST(Status, NoMinesLineUntilTheCountChanges)
{
    scripted_setup();
    game_script s{vga_board(2)};
    s.pause(200);
    int64_t before = s.t;
    s.right_click(0, 0);
    s.right_click(1, 1);
    s.right_click(1, 1);
    s.right_click(0, 0);
    s.right_click(0, 0);
    int64_t back_to_zero = s.t;
    s.pause(100);
    scripted_check_at(before, [] { EXPECT_TRUE(line_is_blank(229)); });
    scripted_check_at(back_to_zero, [] { EXPECT_TRUE(mines_line_reads("Mines:    0", LIGHTRED)); });
    scripted_result result = scripted_run({"minehunt", "2", "3"}); // 6 squares: 0 mines
    ASSERT_FALSE(result.exited);
}

TEST(Status, ValuesTooWideForFourCharacters)
{
    struct wide { int16_t value; bool is_time; const char* text; };
    for (wide w : {wide{9999, false, "Mines: 9999"}, wide{10000, false, "Mines: 9999"},
                   wide{-999, false, "Mines: -999"}, wide{-1000, false, "Mines: -999"},
                   wide{-32768, false, "Mines: -999"}, wide{32767, true, " Time: 9999"},
                   wide{-32768, true, " Time: 9999"}, wide{-999, true, " Time: -999"},
                   wide{-1, true, " Time:   -1"}, wide{0, true, " Time:    0"}}) {
        char text[12];
        format_status(text, w.is_time ? " Time: " : "Mines: ", w.value, w.is_time);
        EXPECT_STREQ(text, w.text) << w.value;
    }
}

TEST(Status, LongGamesKeepSaneTimeText)
{
    scripted_options options;
    options.wake_every_second = false;
    scripted_setup(options);
    struct moment { int64_t at_s; const char* text; };
    std::vector<moment> moments = {{9999, " Time: 9999"}, {10000, " Time: 9999"}, {32768, " Time: 9999"},
                                   {65535, " Time:   -1"}, {65537, " Time:    1"}};
    for (const moment& m : moments) {
        scripted_check_at(m.at_s * 1000 + 10, [m] { EXPECT_TRUE(time_line_reads(m.text, LIGHTRED)) << m.at_s; });
    }
    game_script s{vga_board(3)};
    s.t = 65537 * 1000 + 100;
    s.right_click(1, 1);
    scripted_result result = scripted_run({"minehunt", "3", "3", "-5000"});
    ASSERT_FALSE(result.exited);
    EXPECT_TRUE(mines_line_reads("Mines: -999", LIGHTRED));
    EXPECT_EQ(cell_at(1, 1).mark, MARK_MINE) << "still playable";
}

namespace {

// Where the mines of the current field lie, column by column.
std::string mine_layout()
{
    std::string layout;
    for (int i = 0; i < columns * rows; i++) {
        layout += field[i].content == MINE ? '*' : '.';
    }
    return layout;
}

// The field the first game builds when the program starts at this second.
std::string first_field_at(int64_t start_seconds)
{
    scripted_options options;
    options.start_seconds = start_seconds;
    scripted_setup(options);
    scripted_stop_at(1);
    scripted_run({"minehunt"});
    return mine_layout();
}

} // namespace

TEST(Game, EveryGameIsSeededFromTheClockWhenItBegins)
{
    // A key ends the first game; the second is built from the second it
    // begins in: the same field as the first within the same second, the
    // field a fresh start at that second would build after it has turned.
    const int64_t start = 1700000000;
    struct next_game {
        int64_t key_at_ms;
        int64_t begins_at_second;
    };
    for (next_game g : {next_game{300, start}, next_game{2300, start + 2}}) {
        std::string expected = first_field_at(g.begins_at_second);
        scripted_options options;
        options.start_seconds = start;
        scripted_setup(options);
        scripted_key(g.key_at_ms, 'n');
        scripted_stop_at(g.key_at_ms + 100);
        scripted_result result = scripted_run({"minehunt"});
        ASSERT_FALSE(result.exited);
        EXPECT_EQ(mine_layout(), expected) << "second game begun at " << g.key_at_ms << " ms";
    }
    EXPECT_NE(first_field_at(start), first_field_at(start + 2)) << "the clock must decide the field";
}

TEST(Game, LatchesHoldAcrossChangesAmongHeldButtons)
{
    // Right alone, both, right alone again over a closed square: one mark.
    scripted_setup();
    game_script s{vga_board(1)};
    s.point_at(1, 0);
    s.press(1);
    s.press(0);
    s.release(0);
    s.release(1);
    s.pause(100);
    scripted_result result = scripted_run({"minehunt", "3", "1", "-1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(cell_at(1, 0).mark, MARK_MINE) << "marked once, not cycled on to the possible-mine mark";
    EXPECT_EQ(mines_left, -2);

    // Both over an opened square, left alone, both again over another one:
    // the second opening around is blocked until every button is let go.
    // 5 x 1 without mines: (4, 0) kept closed and unmarked beside (3, 0).
    scripted_setup();
    s = game_script{vga_board(1)};
    s.open_all_but_last(5);
    s.point_at(1, 0);
    s.press(0);
    s.press(1); // both over (1, 0): nothing closed around it
    s.release(1);
    s.point_at(3, 0); // left alone: an opened square is not pushed in
    s.press(1);       // both over (3, 0), beside the closed (4, 0)
    s.release(1);
    s.release(0);
    s.pause(100);
    result = scripted_run({"minehunt", "5", "1", "-1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(cell_at(3, 0).opened, 1);
    EXPECT_EQ(cell_at(4, 0).opened, 0) << "the both-buttons latch was still set";
    expect_invariants();
}

TEST(Game, PossibleMineMarksAtTheEnd)
{
    // A loss: 4 x 1 with two mines; one mine and one mine-free square carry
    // the possible-mine mark, the other mine is released on.
    scripted_setup();
    game_script s{vga_board(1)};
    square marked_mine = {-1, -1}, marked_free = {-1, -1}, clicked = {-1, -1};
    scripted_check_at(s.t, [&] {
        for (int16_t c = 0; c < 4; c++) {
            bool mine = cell_at(c, 0).content == MINE;
            square& which = mine ? (marked_mine.col < 0 ? marked_mine : clicked) : marked_free;
            if (which.col < 0) {
                which = {c, 0};
            }
        }
        game_script more{s.board, s.t + 50};
        for (square m : {marked_mine, marked_free}) {
            more.right_click(m.col, 0);
            more.right_click(m.col, 0);
        }
        more.click(clicked.col, 0);
        more.pause(200);
    });
    scripted_result result = scripted_run({"minehunt", "4", "1", "2"});
    ASSERT_FALSE(result.exited);
    ASSERT_EQ(pointer_hide_depth(), 2) << "lost";
    std::vector<std::string> mine_pixels = square_pixels(s.board, marked_mine.col, 0);
    EXPECT_EQ(mine_pixels[3].substr(2, 8), "RRRRRRRR") << joined(mine_pixels);
    EXPECT_EQ(mine_pixels[7].substr(3, 7), "kkkkkkk") << joined(mine_pixels);
    EXPECT_EQ(mine_pixels[7][10], 'B') << "the disc shows right of the block" << joined(mine_pixels);
    EXPECT_EQ(joined(mine_pixels).find('Y'), std::string::npos) << "no cross, no dot" << joined(mine_pixels);
    EXPECT_EQ(mine_pixels[0][0], 'W');
    EXPECT_EQ(look_of(s.board, marked_free.col, 0), square_look::raised) << "no cross over the edges";
    EXPECT_EQ(mark_colour(s.board, marked_free.col, 0), LIGHTBLUE) << "the blue disc stays";
    EXPECT_EQ(centre_colour(s.board, marked_free.col, 0), YELLOW);

    // A win: 2 x 1 with one mine carrying the possible-mine mark.
    scripted_setup();
    s = game_script{vga_board(1)};
    scripted_check_at(s.t, [&] {
        square mine = first_mine();
        game_script more{s.board, s.t + 50};
        more.right_click(mine.col, 0);
        more.right_click(mine.col, 0);
        more.click(static_cast<int16_t>(1 - mine.col), 0);
        more.pause(200);
    });
    result = scripted_run({"minehunt", "2", "1", "1"});
    ASSERT_FALSE(result.exited);
    ASSERT_EQ(pointer_hide_depth(), 1) << "won";
    square mine = first_mine();
    EXPECT_EQ(cell_at(mine.col, 0).mark, MARK_MINE);
    EXPECT_EQ(mark_colour(s.board, mine.col, 0), LIGHTRED);
    EXPECT_EQ(centre_colour(s.board, mine.col, 0), YELLOW);
    EXPECT_EQ(mines_left, 1) << "the win changes no count";
}

TEST(Game, FirstWinTestSeesThePreviousGamesLastButtons)
{
    // The first game is ended by a key while the left button is held, and
    // the next one is a board of mines only (the count is changed between
    // the games, as a command line giving as many mines as squares would
    // set it). Its first win test still sees the held button, so it is not
    // won at once: the held button pushes a mine in, and letting go of it
    // loses the game.
    scripted_setup();
    game_script s{vga_board(1)};
    s.point_at(0, 0);
    s.press(0);
    int64_t held = s.t;
    s.key('n');
    s.pause(200);
    int64_t next_game = s.t;
    s.release(0);
    s.pause(200);
    scripted_check_at(held, [] { mine_count = 2; });
    scripted_check_at(next_game, [] {
        EXPECT_EQ(count_where([](const cell& c) { return c.content == MINE; }), 2) << "a board of mines only";
        EXPECT_EQ(pointer_hide_depth(), 0) << "not won at the first pass";
        EXPECT_EQ(cell_at(0, 0).pressed, 1);
        EXPECT_EQ(closed_safe, -1);
    });
    scripted_result result = scripted_run({"minehunt", "2", "1", "1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(pointer_hide_depth(), 2) << "lost on the release over the mine";
    EXPECT_EQ(cell_at(0, 0).mark, MARK_NONE);
}

TEST(Game, TheMiddleButtonIsIgnored)
{
    // Held through a left click and a right click: both still act.
    scripted_setup();
    game_script s{vga_board(1)};
    s.point_at(0, 0);
    s.press(0);
    s.press(2);
    s.release(0);
    int64_t opened = s.t;
    s.point_at(2, 0);
    s.press(1);
    s.release(1);
    s.release(2);
    s.pause(100);
    scripted_check_at(opened, [] { EXPECT_EQ(cell_at(0, 0).opened, 1) << "released with the middle button held"; });
    scripted_result result = scripted_run({"minehunt", "3", "1", "-1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(cell_at(2, 0).mark, MARK_NONE) << "(2, 0) was opened by the fill";
    EXPECT_EQ(opened_squares(), 3);

    scripted_setup();
    s = game_script{vga_board(1)};
    s.point_at(1, 0);
    s.press(2);
    s.press(1);
    s.release(1);
    s.release(2);
    s.pause(100);
    result = scripted_run({"minehunt", "3", "1", "-1"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(cell_at(1, 0).mark, MARK_MINE) << "right click with the middle button held";
}

TEST(Status, TimeLineFirstDrawnAtOneSecondAcrossTheSixteenBitCarry)
{
    // Start seconds whose low 16 bits are 0xFFFF and 0x0000: the count is
    // the difference of the low bits, so it reads 1 a second later either way.
    for (int64_t start : {int64_t{0x6553FFFF}, int64_t{0x65540000}}) {
        scripted_options options;
        options.start_seconds = start;
        scripted_setup(options);
        scripted_check_at(999, [] { EXPECT_TRUE(line_is_blank(static_cast<int16_t>(screen_maxy / 2 + 10))); });
        scripted_check_at(1000, [start] { EXPECT_TRUE(time_line_reads(" Time:    1", LIGHTRED)) << start; });
        scripted_check_at(2000, [start] { EXPECT_TRUE(time_line_reads(" Time:    2", LIGHTRED)) << start; });
        scripted_stop_at(2100);
        scripted_result result = scripted_run({"minehunt", "3", "3"});
        ASSERT_FALSE(result.exited);
    }
}

TEST(NewFieldWithTheGenerator, EveryFullBoardIsPlacedForEverySeed)
{
    // As many mines as squares: every square must be reached whatever the
    // seed, or the game would never start. A generator that cannot reach
    // one hangs here (CTest's time limit then fails the test).
    struct shape {
        int16_t columns, rows;
    };
    reset_program_state(); // frees the field a run before may have left
    for (shape b : {shape{1, 1}, shape{2, 3}, shape{30, 1}, shape{1, 28}, shape{9, 7}}) {
        std::vector<cell> storage(static_cast<size_t>(b.columns * b.rows));
        columns = b.columns;
        rows = b.rows;
        field = storage.data();
        int full = 0;
        for (uint32_t seed = 0; seed <= 0xFFFF; seed++) {
            random_seed(static_cast<uint16_t>(seed));
            new_field(static_cast<int16_t>(b.columns * b.rows));
            full += closed_safe == 0 && mine_layout() == std::string(storage.size(), '*');
        }
        EXPECT_EQ(full, 65536) << b.columns << " x " << b.rows;
        field = nullptr;
    }
}
