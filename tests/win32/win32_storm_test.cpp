// minehunt.exe under Wine behind a storm of more than 100,000 right clicks,
// a different number on every square of the default board, posted straight
// into the window's message queue far faster than the game takes them: the
// mouse driver's queue is full nearly all the time and the rest must wait
// in the window's queue, none lost or misplaced. Each square must end with
// the mark its number of clicks gives (none, mine, possible mine, round
// again), and the mines line agree. (Storms through the X server, where
// Wine hands the clicks over more slowly than the game reads them, are the
// desktop suite's.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "wine_fixture.h"

namespace {

constexpr int COLUMNS = 30, ROWS = 28, MINES = 30 * 28 * 4 / 25;

// How many clicks each square gets: base to base + 4, so the marks come out
// mixed; column by column.
struct storm {
    std::vector<int> clicks;
    int total = 0;

    explicit storm(int base)
    {
        for (int c = 0; c < COLUMNS; c++) {
            for (int r = 0; r < ROWS; r++) {
                int n = base + (c * 7 + r * 11) % 5;
                clicks.push_back(n);
                total += n;
            }
        }
    }
    int at(int c, int r) const { return clicks[static_cast<size_t>(c * ROWS + r)]; }
};

class Win32Storm : public wine_test {
protected:
    void SetUp() override
    {
        wine_test::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        start_exe({});
        if (HasFatalFailure()) {
            return;
        }
        board_ = board_of(COLUMNS, ROWS);
        window_geometry at = geometry(window());
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        window_point(board_.x0(0) + 7, board_.y0(0) + 7, x0, y0);
        window_point(board_.x0(1) + 7, board_.y0(1) + 7, x1, y1);
        // The screen position of the first square's centre, and the pitch.
        left_ = at.x + x0;
        top_ = at.y + y0;
        pitch_ = x1 - x0;
    }


    // Waits until every square shows the mark of its clicks and the mines
    // line agrees; says what is wrong when that never comes.
    void expect_every_click_counted(const storm& sent, std::chrono::steady_clock::time_point began,
                                    const char* how)
    {
        int mine_marks = 0;
        for (int n : sent.clicks) {
            mine_marks += n % 3 == 1;
        }
        char expected_line[24];
        std::snprintf(expected_line, sizeof expected_line, "Mines: %4d", MINES - mine_marks);
        const square_mark cycle[3] = {square_mark::none, square_mark::mine, square_mark::maybe};
        auto wrong_squares = [&](const frame_picture& frame, std::string* listed) {
            int wrong = 0;
            for (int c = 0; c < COLUMNS; c++) {
                for (int r = 0; r < ROWS; r++) {
                    square_mark seen = mark_of(frame, board_, c, r);
                    if (seen != cycle[sent.at(c, r) % 3] && ++wrong <= 5 && listed != nullptr) {
                        std::ostringstream one;
                        one << "\n  square " << c << "," << r << " after " << sent.at(c, r) << " clicks shows "
                            << seen;
                        *listed += one.str();
                    }
                }
            }
            return wrong;
        };
        bool counted = wait_for_picture(
            [&](const frame_picture& frame) {
                return mines_line(frame) == expected_line && wrong_squares(frame, nullptr) == 0;
            },
            240000);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (!counted) {
            std::string listed;
            int wrong = wrong_squares(last_picture(), &listed);
            ADD_FAILURE() << wrong << " squares show the wrong mark after " << sent.total << " clicks" << listed
                          << "\n  mines line '" << mines_line(last_picture()) << "', expected '" << expected_line
                          << "'";
        }
        EXPECT_FALSE(game().ended()) << "the game " << wait_for_exit(0).describe();
        std::printf("%d right clicks %s: every one counted %.1f s after the first\n", sent.total, how, seconds);
        RecordProperty("clicks", sent.total);
        RecordProperty("counted_s", std::to_string(seconds));
        xdotool({"key", "Escape"});
        expect_exit_status(0);
    }

    board_geometry board_{};
    int left_ = 0, top_ = 0, pitch_ = 0;
};

TEST_F(Win32Storm, AHundredThousandClicksPostedIntoTheWindowsQueueLoseNone)
{
    // 200,000 messages, fifty times what the mouse driver's queue holds,
    // nearly all waiting in the window's queue while the game takes them.
    ASSERT_TRUE(std::filesystem::exists(POST_CLICKS_EXE))
        << "no " << POST_CLICKS_EXE << ": make test builds it with the windows preset (its target post_clicks)";
    storm sent(118);
    ASSERT_GE(sent.total, 100000);
    std::vector<std::string> command{WINE_PROGRAM, POST_CLICKS_EXE, std::to_string(left_), std::to_string(top_),
                                     std::to_string(pitch_), std::to_string(COLUMNS), std::to_string(ROWS)};
    for (int n : sent.clicks) {
        command.push_back(std::to_string(n));
    }
    park_pointer();
    auto began = std::chrono::steady_clock::now();
    program_output posted = run_x_program(display(), command, 60000);
    ASSERT_EQ(posted.status, 0) << "post_clicks: " << posted.err;
    expect_every_click_counted(sent, began, "posted into the window's queue");
}

} // namespace
