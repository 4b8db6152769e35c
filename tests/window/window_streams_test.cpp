// The real game started the ways a shell can start it: with one of its
// standard streams closed (the display connection must not take the stream's
// number and swallow a message, or hang), with its output on a pipe nobody
// reads any more, and the sanitizer build's usage text byte for byte under a
// running X server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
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

// A start-up message written where nobody reads any more (`minehunt x |
// true`, the reader gone): the program still ends with the message's own
// status, not by the signal a write to a broken pipe raises (SIGPIPE, 141 in
// a shell). Each case runs once with its output in files, which gives the
// status and the message, and once with both channels on a pipe whose
// reader has closed.
TEST_F(WindowStreams, StartUpMessagesEndWithTheirStatusWhenNobodyReads)
{
    struct message_case {
        const char* name;
        std::vector<std::string> args, environment;
    };
    // A server with no TrueColor visual: the window host cannot draw.
    std::unique_ptr<xvfb_server> eight_bits;
    std::vector<message_case> cases{
        {"the usage text", {"x"}, {"DISPLAY=" + display()}},
        {"no display", {"5", "5"}, {"DISPLAY=", "WAYLAND_DISPLAY="}},
    };
    if (plays_on_the_x_server()) {
        eight_bits = std::make_unique<xvfb_server>("1280x1024x8", std::vector<std::string>{});
        ASSERT_TRUE(eight_bits->running()) << eight_bits->failure();
        cases.push_back({"an X server of 256 colours", {"5", "5"}, {"DISPLAY=" + eight_bits->display()}});
    }
    // The test's own handling is what the game inherits: the default one,
    // which ends a process.
    void (*before)(int) = std::signal(SIGPIPE, SIG_DFL);
    for (message_case& c : cases) {
        c.environment.insert(c.environment.end(), current_desktop().environment.begin(),
                             current_desktop().environment.end());
        std::vector<std::string> command = game_command(binary(), c.args);
        process_result read = run_process(command.front(), command, c.environment, START_TIMEOUT_MS);
        ASSERT_FALSE(read.timed_out) << c.name << ": the game did not end";
        EXPECT_TRUE(read.status == 1 || read.status == 2 || read.status == 98)
            << c.name << ": status " << read.status << ", standard error '" << read.err << "'";
        EXPECT_NE(read.out + read.err, "") << c.name << ": no message";

        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        close(ends[0]);
        child_process unread(process_start{command.front(), command, c.environment, ends[1], ends[1]});
        close(ends[1]);
        process_end end = unread.wait_for_end(START_TIMEOUT_MS).value_or(process_end{});
        EXPECT_TRUE(end.exited && end.status == read.status)
            << c.name << ": with nobody reading the game " << end.describe() << ", not exited with status "
            << read.status;
    }
    std::signal(SIGPIPE, before);
}
