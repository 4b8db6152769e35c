// The real game started the ways a shell can start it: with one of its
// standard streams closed (the display connection must not take the stream's
// number and swallow a message, or hang), and the sanitizer build's usage
// text byte for byte under a running X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/process.h"
#include "support/usage_text.h"
#include "window_fixture.h"

namespace {

using WindowStreams = window_test;

const char* stream_name(int fd)
{
    return fd == 0 ? "standard input" : fd == 1 ? "standard output" : "standard error";
}

} // namespace

TEST_F(WindowStreams, RefusedCommandLineEndsWithOneWhateverStreamIsClosed)
{
    for (int closed_fd : {0, 1, 2}) {
        std::vector<std::string> command = game_command(binary(), {"-5"});
        game_process game(command.front(), command, display(), closed_fd, current_desktop().environment);
        process_end end = game.wait_for_end(START_TIMEOUT_MS).value_or(process_end{});
        EXPECT_TRUE(end.exited && end.status == 1) << stream_name(closed_fd) << " closed: " << end.describe();
        EXPECT_EQ(game.standard_error(), closed_fd == 2 ? "" : usage_text(name_seen_by(binary())))
            << stream_name(closed_fd) << " closed";
        EXPECT_EQ(game.standard_output(), "") << stream_name(closed_fd) << " closed";
    }
}

TEST_F(WindowStreams, GameEndsWithEscWhateverStreamIsClosed)
{
    for (int closed_fd : {0, 1, 2}) {
        std::vector<std::string> command = game_command(binary(), {"5", "5"});
        game_process game(command.front(), command, display(), closed_fd, current_desktop().environment);
        std::string id;
        bool shown = poll_until(
            [&] {
                program_output search =
                    run_x_program(display(), {"xdotool", "search", "--onlyvisible", "--name", "^minehunt$"});
                std::istringstream ids(search.out);
                return static_cast<bool>(ids >> id);
            },
            START_TIMEOUT_MS, 20);
        ASSERT_TRUE(shown) << stream_name(closed_fd) << " closed: no window; " << game.wait_for_end(0).value_or(process_end{}).describe()
                           << "; " << game.standard_error();
        xdotool({"mousemove", "--window", id, "20", "20"});
        xdotool({"key", "Escape"});
        process_end end = game.wait_for_end(EFFECT_TIMEOUT_MS).value_or(process_end{});
        EXPECT_TRUE(end.exited && end.status == 0) << stream_name(closed_fd) << " closed: " << end.describe();
        EXPECT_EQ(game.standard_error(), "") << stream_name(closed_fd) << " closed";
        EXPECT_EQ(game.standard_output(), "") << stream_name(closed_fd) << " closed";
        // The next game's window must not be mistaken for this one's.
        ASSERT_TRUE(poll_until(
            [&] {
                return run_x_program(display(), {"xdotool", "search", "--onlyvisible", "--name", "^minehunt$"})
                    .out.empty();
            },
            EFFECT_TIMEOUT_MS));
    }
}

// The sanitizer build of the game, started the way CTest starts every test
// (with the leak suppressions of tests/lsan.supp in LSAN_OPTIONS), writes
// exactly the release build's usage text: nothing about the known leak in
// a library it links is appended.
TEST_F(WindowStreams, UsageTextIsByteExactUnderX)
{
    std::vector<std::string> environment{"DISPLAY=" + display(), "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=",
                                         "SDL_VIDEODRIVER="};
    environment.insert(environment.end(), current_desktop().environment.begin(), current_desktop().environment.end());
    std::vector<std::string> command = game_command(binary(), {"-5"});
    process_result result = run_process(command.front(), command, environment);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, usage_text(name_seen_by(binary()))) << "LSAN_OPTIONS="
                                                       << (std::getenv("LSAN_OPTIONS") ? std::getenv("LSAN_OPTIONS") : "");
    EXPECT_EQ(result.out, "");
}

