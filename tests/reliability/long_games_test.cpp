// Games that last for hours of virtual time: the time line across 9,999 s,
// the 16-bit wraps at 32,768 and 65,536 s and the clock's own 16-bit carry
// stays within its 11 characters, and the game plays on to a win, a new game
// and a loss after the wraps. The clock only moves to the moments looked at.
#include <gtest/gtest.h>

#include "app/app.h"
#include "field/field.h"
#include "hosts/scripted/scripted_host.h"
#include "platform/framebuffer.h"
#include "platform/mouse_driver.h"
#include "support/game_script.h"

namespace {

int16_t mines_line_y()
{
    return static_cast<int16_t>(screen_maxy / 2 - 10);
}

int16_t time_line_y()
{
    return static_cast<int16_t>(screen_maxy / 2 + 10);
}

// Nothing on the rows of either status line between its 11 characters
// (x 0 to 87) and the board.
bool status_margins_blank()
{
    for (int16_t centre : {mines_line_y(), time_line_y()}) {
        for (int16_t y = static_cast<int16_t>(centre - 4); y < centre + 4; y++) {
            for (int16_t x = 88; x < board_left; x++) {
                if (pixel_at(x, y) != BLACK) {
                    return false;
                }
            }
        }
    }
    return true;
}

struct square {
    int16_t col, row;
};

std::vector<square> squares_where(bool mine)
{
    std::vector<square> found;
    for (int16_t c = 0; c < columns; c++) {
        for (int16_t r = 0; r < rows; r++) {
            if ((cell_at(c, r).content == MINE) == mine) {
                found.push_back({c, r});
            }
        }
    }
    return found;
}

scripted_options long_run(host_adapter adapter, int64_t start_seconds)
{
    scripted_options options;
    options.adapter = adapter;
    options.start_seconds = start_seconds;
    options.wake_every_second = false;
    return options;
}

} // namespace

TEST(LongGames, TimeTextStaysWithinElevenCharacters)
{
    // Seconds since the game began and what the time line must read then:
    // 9999 from 10,000 s and through the wrap at 32,768 s until the count is
    // back within -999, then -999 to -1, 0 again at 65,536 s, and the same
    // round once more.
    struct moment { int64_t second; const char* text; };
    const std::vector<moment> moments = {
        {9998, " Time: 9998"},  {9999, " Time: 9999"},  {10000, " Time: 9999"}, {32767, " Time: 9999"},
        {32768, " Time: 9999"}, {64536, " Time: 9999"}, {64537, " Time: -999"}, {65000, " Time: -536"},
        {65535, " Time:   -1"}, {65536, " Time:    0"}, {65537, " Time:    1"}, {75535, " Time: 9999"},
        {75536, " Time: 9999"}, {131071, " Time:   -1"}, {131072, " Time:    0"}, {131080, " Time:    8"}};
    // Starts whose low 16 bits carry 3,840 s and 16 s into the game: the
    // count must not care where the carry falls.
    for (int64_t start : {int64_t{1700000000}, int64_t{1700000000 + 0x0EF0}}) {
        for (host_adapter adapter : {HOST_ADAPTER_VGA, HOST_ADAPTER_EGA}) {
            scripted_setup(long_run(adapter, start));
            size_t looked = 0;
            for (const moment& m : moments) {
                scripted_check_at(m.second * 1000 + 10, [m, start, &looked] {
                    looked++;
                    EXPECT_TRUE(time_line_reads(m.text, LIGHTRED)) << m.second << " s after " << start;
                    EXPECT_TRUE(mines_line_reads("Mines: -999", LIGHTRED));
                    EXPECT_TRUE(status_margins_blank()) << m.second << " s after " << start;
                });
            }
            scripted_stop_at(moments.back().second * 1000 + 100);
            // The widest mines text too: a count far below -999.
            scripted_result result = scripted_run({"minehunt", "3", "3", "-5000"});
            ASSERT_FALSE(result.exited);
            EXPECT_EQ(looked, moments.size());
        }
    }
}

TEST(LongGames, PlaysOnAfterTheWraps)
{
    scripted_setup(long_run(HOST_ADAPTER_VGA, 1700000000));
    board_origin board = vga_board(4);
    int stages = 0; // how many of the five looks below ran

    // Past the first wrap: a mine mark still counts.
    scripted_check_at(40000 * 1000, [board, &stages] {
        stages++;
        game_script s{board, 40000 * 1000};
        square mine = squares_where(true).front();
        s.right_click(mine.col, mine.row);
        scripted_check_at(40001 * 1000, [&stages] {
            stages++;
            EXPECT_TRUE(mines_line_reads("Mines:    2", LIGHTRED));
            EXPECT_TRUE(time_line_reads(" Time: 9999", LIGHTRED));
        });
    });
    // Past the second: every mine-free square opened within second 65,540,
    // which the time line counts as 4.
    scripted_check_at(65540 * 1000, [board, &stages] {
        stages++;
        game_script s{board, 65540 * 1000};
        for (square safe : squares_where(false)) {
            s.click(safe.col, safe.row);
        }
    });
    scripted_check_at(65545 * 1000, [board, &stages] {
        stages++;
        EXPECT_EQ(pointer_hide_depth(), 1) << "won";
        for (square mine : squares_where(true)) {
            EXPECT_EQ(cell_at(mine.col, mine.row).mark, MARK_MINE);
            EXPECT_EQ(mark_colour(board, mine.col, mine.row), LIGHTRED);
        }
        EXPECT_TRUE(mines_line_reads("Mines:    0", LIGHTRED));
        EXPECT_TRUE(time_line_reads(" Time:    4", LIGHTGREEN));
        EXPECT_TRUE(status_margins_blank());
        scripted_key(65545 * 1000, 'n');
    });
    // A new game counts from its own start.
    scripted_check_at(65548 * 1000 + 500, [board, &stages] {
        stages++;
        EXPECT_EQ(pointer_hide_depth(), 0);
        EXPECT_EQ(squares_where(false).size() + squares_where(true).size(), 16u);
        for (int i = 0; i < 16; i++) {
            EXPECT_EQ(field[i].opened, 0);
            EXPECT_EQ(field[i].mark, MARK_NONE);
        }
        EXPECT_TRUE(mines_line_reads("Mines:    3", LIGHTRED));
        EXPECT_TRUE(time_line_reads(" Time:    3", LIGHTRED));
        game_script s{board, 65548 * 1000 + 500};
        square mine = squares_where(true).front();
        s.click(mine.col, mine.row);
        s.pause(100);
    });
    scripted_result result = scripted_run({"minehunt", "4", "4", "3"});
    ASSERT_FALSE(result.exited);
    EXPECT_EQ(stages, 5);
    EXPECT_EQ(pointer_hide_depth(), 2) << "lost";
    square mine = squares_where(true).front();
    EXPECT_EQ(cell_at(mine.col, mine.row).pressed, 1);
    EXPECT_EQ(pixel_at(static_cast<int16_t>(board.left + 15 * mine.col + 2), static_cast<int16_t>(board.top + 15 * mine.row + 3)),
              LIGHTRED)
        << "the loss shows the mine";
    EXPECT_TRUE(status_margins_blank());
}
