// The real game starting in a window: the size it opens at, the first
// frame, a refused command line that must never show a window, and the
// first click, key and Esc reaching it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "support/usage_text.h"
#include "window_fixture.h"

namespace {

using WindowStart = window_test;

double wall_seconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Sleeps until the wall clock is this far (0..1) into a second.
void sleep_to_fraction(double fraction)
{
    double now = wall_seconds();
    double target = std::floor(now) + fraction;
    if (target <= now) {
        target += 1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(target - now));
}

// Left alone, the game still shows the seconds of the clock since it began:
// its wait must wake to a clock that has already turned, not sleep through
// a whole second more. The bounds come from the wall clock around the
// start and around each screenshot, with half a second of slack for a slow
// machine, so they hold for a correct game however busy the machine is.
TEST_F(WindowStart, IdleTimeLineKeepsUpWithTheClock)
{
    // Started early in a second, the game most likely reads its start second
    // before the next one turns, which makes the bounds below exact.
    sleep_to_fraction(0.02);
    double launched = wall_seconds();
    start({"10", "10"});
    ASSERT_FALSE(HasFatalFailure());
    park_pointer();
    double started = wall_seconds();
    // The time line is drawn from 1 on.
    ASSERT_TRUE(wait_for_picture([](const frame_picture& frame) { return time_shown(frame, LIGHTRED) >= 1; }, 3000));
    for (int look = 0; look < 5; look++) {
        sleep_to_fraction(0.6);
        double before = wall_seconds();
        frame_picture frame = picture();
        double after = wall_seconds();
        int shown = time_shown(frame, LIGHTRED);
        int at_least = static_cast<int>(std::floor(before - 0.5) - std::floor(started));
        int at_most = static_cast<int>(std::floor(after) - std::floor(launched));
        EXPECT_GE(shown, at_least) << "look " << look << ": the time line lags the clock";
        EXPECT_LE(shown, at_most) << "look " << look;
    }
}

TEST_F(WindowStart, OpensAtTheLargestWholeScaleShowingTheRaisedBoard)
{
    map_watcher watcher(display());
    ASSERT_TRUE(watcher.watching());
    start({});
    ASSERT_FALSE(HasFatalFailure());

    window_geometry screen = screen_size();
    const int k = std::min(screen.width / FRAME_WIDTH, screen.height / FRAME_HEIGHT);
    window_geometry shown = geometry(window());
    EXPECT_EQ(shown.width, k * FRAME_WIDTH);
    EXPECT_EQ(shown.height, k * FRAME_HEIGHT);
    EXPECT_TRUE(shown.x >= 0 && shown.y >= 0 && shown.x + shown.width <= screen.width &&
                shown.y + shown.height <= screen.height)
        << "the window lies partly off the screen at " << shown.x << "," << shown.y;

    // The first whole frame: the default 30 x 28 board, all raised. The
    // status lines follow in the next frames.
    const frame_picture first = last_picture();
    EXPECT_EQ(first.scale, k);
    board_geometry board = board_of(30, 28);
    EXPECT_TRUE(every_square(first, board, square_look::raised)) << board_map(first, board);
    EXPECT_EQ(mark_of(first, board, 0, 0), square_mark::none);
    EXPECT_TRUE(wait_for_picture([](const frame_picture& frame) { return mines_line(frame) == "Mines:  134"; }))
        << "mines line reads '" << mines_line(last_picture()) << "'";
    // The time line is drawn once its count first changes, and it must
    // change while the game sits idle.
    EXPECT_TRUE(wait_for_picture([](const frame_picture& frame) { return time_shown(frame, LIGHTRED) >= 1; }))
        << "time line reads '" << time_line(last_picture(), LIGHTRED) << "'";

    // A Wayland client's surface is no window of the X server.
    if (plays_on_the_x_server()) {
        std::vector<unsigned long> mapped = watcher.mapped();
        EXPECT_EQ(std::count(mapped.begin(), mapped.end(), std::stoul(window())), 1)
            << "the game's window was not seen being mapped exactly once";
    }
}

TEST_F(WindowStart, RefusedCommandLinePrintsTheUsageAndNeverShowsAWindow)
{
    map_watcher watcher(display());
    ASSERT_TRUE(watcher.watching());
    launch({"x"});
    process_end end = wait_for_exit(START_TIMEOUT_MS);
    EXPECT_TRUE(end.exited && end.status == 1) << end.describe();
    EXPECT_EQ(game().standard_error(), usage_text(name_seen_by(binary())));
    EXPECT_EQ(game().standard_output(), "");
    EXPECT_TRUE(watcher.mapped().empty()) << "a window was mapped";
    program_output search = run_x_program(display(), {"xdotool", "search", "--name", "^minehunt"});
    EXPECT_EQ(search.out, "") << "a window named minehunt is left";
}

TEST_F(WindowStart, ClickAndKeyReachTheGameAndEscEndsIt)
{
    start({});
    ASSERT_FALSE(HasFatalFailure());
    board_geometry board = board_of(30, 28);

    // The arrow follows the system pointer, frame pixel for frame pixel.
    point_at_square(board, 4, 3, 12, 12);
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return frame.pointer_seen && frame.pointer_x == board.x0(4) + 12 && frame.pointer_y == board.y0(3) + 12;
    })) << "arrow at " << last_picture().pointer_x << "," << last_picture().pointer_y;

    xdotool({"click", "3"});
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return mark_of(frame, board, 4, 3) == square_mark::mine && mines_line(frame) == "Mines:  133";
    })) << "no mine mark after a right click; mines line reads '" << mines_line(last_picture()) << "'";

    // Any key but Esc starts a new game: every square raised and unmarked.
    xdotool({"key", "n"});
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return mark_of(frame, board, 4, 3) == square_mark::none && mines_line(frame) == "Mines:  134" &&
               every_square(frame, board, square_look::raised);
    })) << "no new game after a key" << board_map(last_picture(), board);

    xdotool({"key", "Escape"});
    expect_exit_status(0);
    EXPECT_EQ(game().standard_output(), "");
    EXPECT_EQ(game().standard_error(), "");
}

// A compose table named by the environment that is no file to read (the
// empty device, say, as a user may set it to skip compose sequences) leaves
// nothing on standard error: Wayland's keyboard library would complain that
// it cannot read it.
TEST_F(WindowStart, ComposeTableThatIsNoFileLeavesStandardErrorEmpty)
{
    start({"5", "5", "-1"}, {"XCOMPOSEFILE=/dev/null"});
    ASSERT_FALSE(HasFatalFailure());
    xdotool({"key", "Escape"});
    expect_exit_status(0);
    EXPECT_EQ(game().standard_error(), "");
}

} // namespace
