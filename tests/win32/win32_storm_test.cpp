// minehunt.exe under Wine behind storms of right clicks, a different number
// on every square of the default board, with every click to count: each
// square ends with the mark its number of clicks gives (none, mine,
// possible mine, round again) and the mines line agrees. A storm of 10,000
// clicks comes through the X server as a mouse's would, sent with the X
// test extension as fast as the server takes them (Wine then hands them to
// the game more slowly than the game reads them). A storm of more than
// 100,000 is posted straight into the window's message queue, far faster
// than the game takes it, so the mouse driver's queue is full nearly all
// the time and the rest must wait in the window's queue, none lost or
// misplaced.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <vector>

#include "fake_pointer.h"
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
        int offset_x = 0, offset_y = 0;
        frame_placement(at.width, at.height, scale_, offset_x, offset_y);
        // The screen position of the first square's centre.
        left_ = at.x + offset_x + scale_ * (board_.x0(0) + 7);
        top_ = at.y + offset_y + scale_ * (board_.y0(0) + 7);
    }

    int screen_x(int c) const { return left_ + 15 * scale_ * c; }
    int screen_y(int r) const { return top_ + 15 * scale_ * r; }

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
    int scale_ = 0, left_ = 0, top_ = 0;
};

TEST_F(Win32Storm, TenThousandClicksThroughTheXServerLoseNone)
{
    fake_pointer pointer(display());
    ASSERT_TRUE(pointer.usable()) << "no X test extension on the server";
    storm sent(10);
    auto began = std::chrono::steady_clock::now();
    for (int c = 0; c < COLUMNS; c++) {
        for (int r = 0; r < ROWS; r++) {
            pointer.move_to(screen_x(c), screen_y(r));
            for (int i = sent.at(c, r); i > 0; i--) {
                pointer.click(3);
            }
        }
    }
    pointer.sync();
    park_pointer();
    expect_every_click_counted(sent, began, "through the X server");
}

TEST_F(Win32Storm, AHundredThousandClicksPostedIntoTheWindowsQueueLoseNone)
{
    // 200,000 messages, fifty times what the mouse driver's queue holds,
    // nearly all waiting in the window's queue while the game takes them.
    storm sent(118);
    ASSERT_GE(sent.total, 100000);
    std::vector<std::string> command{WINE_PROGRAM, POST_CLICKS_EXE, std::to_string(screen_x(0)),
                                     std::to_string(screen_y(0)), std::to_string(15 * scale_),
                                     std::to_string(COLUMNS), std::to_string(ROWS)};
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
