// minehunt-sdl on weston with no display at all: its headless backend,
// drawing into memory, with the tests' seat that no device drives
// (headless_seat.cpp), the game's surface found in the compositor's
// screenshots. No pointer or key reaches the game there, so what is played
// is what needs none: the game starts and shows its board with nothing on
// its output channels; an ending signal ends it with status 0 within a
// second, while the compositor answers and while it answers nobody (timed
// on the release build); and the compositor going away ends it with the
// lost display's status and message.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "window_fixture.h"

namespace {

// The output of the suite's X screen, where the game opens at scale 2.
constexpr int OUTPUT_WIDTH = 1280;
constexpr int OUTPUT_HEIGHT = 1024;

// The SDL game of the test build, or the release build's (plain), or
// MINEHUNT_DESKTOP_BINARY's (an older build, to see a test fail on it): the
// sdl-wayland desktop's, whose host this plays.
std::string sdl_game(bool plain)
{
    static const desktop wayland = desktop_named("sdl-wayland").value();
    return plain ? wayland.plain_binary : wayland.binary;
}

// The mine-free game under way, the output's whole frame photographed.
bool whole_mine_free_game_under_way(const frame_picture& frame)
{
    return frame.whole() && mine_free_game_under_way(frame);
}

class headless_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        compositor_ = std::make_unique<wayland_compositor>(OUTPUT_WIDTH, OUTPUT_HEIGHT);
        ASSERT_TRUE(compositor_->running()) << compositor_->failure();
    }

    void TearDown() override
    {
        if (game_ != nullptr) {
            if (!game_->ended()) {
                game_->send_signal(SIGKILL);
                game_->wait_for_end(EFFECT_TIMEOUT_MS);
            }
            EXPECT_EQ(game_->sanitizer_report(), "") << "the game's standard error holds a sanitizer report";
            game_.reset();
        }
        compositor_.reset();
    }

    wayland_compositor& compositor() { return *compositor_; }
    game_process& game() { return *game_; }

    // Starts `5 5 -1` and waits until its surface shows the whole board.
    // The timings play the release build, as players have it: the
    // sanitizers change how long a draw or a shutdown takes.
    void start_game(bool plain = false)
    {
        const std::string game = sdl_game(plain);
        game_ = std::make_unique<game_process>(game, std::vector<std::string>{game, "5", "5", "-1"}, "", -1,
                                               compositor_->client_environment());
        frame_picture last;
        bool shown = poll_until(
            [&] {
                if (game_->ended()) {
                    return true;
                }
                last = picture();
                return whole_mine_free_game_under_way(last);
            },
            START_TIMEOUT_MS, 50);
        ASSERT_FALSE(game_->ended()) << "the game ended at its start: " << game_->standard_error();
        ASSERT_TRUE(shown) << "no board of 5 x 5 raised squares on the compositor's output (a surface of "
                           << last.window_width << " x " << last.window_height << ", scale " << last.scale << ")";
    }

    // The game's surface in a screenshot of the output, read as a frame.
    frame_picture picture()
    {
        rgb_image output;
        std::string why;
        if (!compositor_->photograph(output, why)) {
            return read_frame(rgb_image{});
        }
        return read_frame(crop(output, find_client(output)));
    }

private:
    std::unique_ptr<wayland_compositor> compositor_;
    std::unique_ptr<game_process> game_;
};

using HeadlessWayland = headless_test;

TEST_F(HeadlessWayland, ShowsTheBoardWithNothingOnItsOutputChannels)
{
    ASSERT_NO_FATAL_FAILURE(start_game());
    EXPECT_EQ(game().standard_error(), "");
    EXPECT_EQ(game().standard_output(), "");
}

// The compositor killed, as a crashed one goes: the connection breaks, and
// the game ends with the lost display's own status and line.
TEST_F(HeadlessWayland, CompositorGoingAwayEndsTheGameWithTheLostDisplaysStatusAndMessage)
{
    ASSERT_NO_FATAL_FAILURE(start_game());
    compositor().kill_now();
    std::optional<process_end> end = game().wait_for_end(2 * EFFECT_TIMEOUT_MS);
    ASSERT_TRUE(end.has_value()) << "the game went on after its compositor went away";
    EXPECT_TRUE(end->exited && end->status == 4) << "after its compositor went away the game " << end->describe();
    EXPECT_EQ(game().standard_error(), "minehunt: the connection to the display was lost\n");
    EXPECT_EQ(game().standard_output(), "");
}

struct ending_case {
    const char* name; // the test's
    const char* sent; // the signal's
    int signal;
    bool compositor_stopped; // weston stopped (SIGSTOP) first: it answers nobody
};

void PrintTo(const ending_case& c, std::ostream* out)
{
    *out << c.name;
}

std::string case_name(const ::testing::TestParamInfo<ending_case>& tested)
{
    return tested.param.name;
}

class HeadlessWaylandSignals : public headless_test, public ::testing::WithParamInterface<ending_case> {};

TEST_P(HeadlessWaylandSignals, EndTheGameWithStatusZeroWithinASecond)
{
    const ending_case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start_game(true));
    if (c.compositor_stopped) {
        compositor().pause(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    auto sent = std::chrono::steady_clock::now();
    game().send_signal(c.signal);
    std::optional<process_end> end = game().wait_for_end(3000);
    double took = milliseconds_since(sent);
    compositor().pause(false);
    ASSERT_TRUE(end.has_value()) << c.sent << " did not end the game within 3 s";
    EXPECT_TRUE(end->exited && end->status == 0) << "after " << c.sent << " the game " << end->describe();
    EXPECT_LT(took, 1000) << c.sent << " took " << took << " ms to end the game";
    EXPECT_EQ(game().standard_error(), "");
    RecordProperty("milliseconds", static_cast<int>(took));
}

INSTANTIATE_TEST_SUITE_P(, HeadlessWaylandSignals,
                         ::testing::Values(ending_case{"SIGTERM", "SIGTERM", SIGTERM, false},
                                           ending_case{"SIGINT", "SIGINT", SIGINT, false},
                                           ending_case{"SIGHUP", "SIGHUP", SIGHUP, false},
                                           ending_case{"SIGTERMWhileTheCompositorIsStopped", "SIGTERM", SIGTERM, true}),
                         case_name);

} // namespace
