// The real game started the ways a shell can start it: with one of its
// standard streams closed (the display connection must not take the stream's
// number and swallow a message, or hang), and the sanitizer build's usage
// text byte for byte under a running X server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/process.h"
#include "support/usage_text.h"
#include "window_fixture.h"

namespace {

using WindowStreams = window_test;

std::string read_whole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game as a child with descriptor closed_fd closed and the other two
// standard streams on /dev/null (input) or files (output). Killed when it
// goes out of scope still running.
class bare_game {
public:
    bare_game(const std::vector<std::string>& args, const std::string& display, int closed_fd)
    {
        char out_name[] = "/tmp/minehunt-out-XXXXXX";
        char err_name[] = "/tmp/minehunt-err-XXXXXX";
        int out = mkstemp(out_name);
        int err = mkstemp(err_name);
        out_path_ = out_name;
        err_path_ = err_name;
        pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(127);
            }
            int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            for (int fd : {in, out, err}) {
                if (fd > 2) {
                    close(fd);
                }
            }
            close(closed_fd);
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("XDG_RUNTIME_DIR");
            unsetenv("SDL_VIDEODRIVER");
            setenv("LSAN_OPTIONS", "suppressions=" WINDOW_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);
            std::vector<char*> argv;
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            execv(MINEHUNT_BINARY, argv.data());
            _exit(127);
        }
        close(out);
        close(err);
    }
    ~bare_game()
    {
        if (!end_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::remove(out_path_.c_str());
        std::remove(err_path_.c_str());
    }
    bare_game(const bare_game&) = delete;
    bare_game& operator=(const bare_game&) = delete;

    // Waits up to timeout_ms; "did not end" if it is still running then.
    process_end wait_for_end(int timeout_ms)
    {
        poll_until(
            [this] {
                int status = 0;
                if (!end_ && waitpid(pid_, &status, WNOHANG) == pid_) {
                    process_end end;
                    end.exited = WIFEXITED(status);
                    end.status = end.exited ? WEXITSTATUS(status) : -1;
                    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                    end_ = end;
                }
                return end_.has_value();
            },
            timeout_ms, 5);
        return end_.value_or(process_end{});
    }
    std::string standard_output() const { return read_whole(out_path_); }
    std::string standard_error() const { return read_whole(err_path_); }

private:
    pid_t pid_ = -1;
    std::optional<process_end> end_;
    std::string out_path_, err_path_;
};

const char* stream_name(int fd)
{
    return fd == 0 ? "standard input" : fd == 1 ? "standard output" : "standard error";
}

} // namespace

TEST_F(WindowStreams, RefusedCommandLineEndsWithOneWhateverStreamIsClosed)
{
    for (int closed_fd : {0, 1, 2}) {
        bare_game game({MINEHUNT_BINARY, "-5"}, display(), closed_fd);
        process_end end = game.wait_for_end(START_TIMEOUT_MS);
        EXPECT_TRUE(end.exited && end.status == 1) << stream_name(closed_fd) << " closed: " << end.describe();
        EXPECT_EQ(game.standard_error(), closed_fd == 2 ? "" : usage_text(MINEHUNT_BINARY))
            << stream_name(closed_fd) << " closed";
        EXPECT_EQ(game.standard_output(), "") << stream_name(closed_fd) << " closed";
    }
}

TEST_F(WindowStreams, GameEndsWithEscWhateverStreamIsClosed)
{
    for (int closed_fd : {0, 1, 2}) {
        bare_game game({MINEHUNT_BINARY, "5", "5"}, display(), closed_fd);
        std::string id;
        bool shown = poll_until(
            [&] {
                program_output search =
                    run_x_program(display(), {"xdotool", "search", "--onlyvisible", "--name", "^minehunt$"});
                std::istringstream ids(search.out);
                return static_cast<bool>(ids >> id);
            },
            START_TIMEOUT_MS, 20);
        ASSERT_TRUE(shown) << stream_name(closed_fd) << " closed: no window; " << game.wait_for_end(0).describe()
                           << "; " << game.standard_error();
        xdotool({"mousemove", "--window", id, "20", "20"});
        xdotool({"key", "Escape"});
        process_end end = game.wait_for_end(EFFECT_TIMEOUT_MS);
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
    process_result result = run_process(MINEHUNT_BINARY, {MINEHUNT_BINARY, "-5"},
                                        {"DISPLAY=" + display(), "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=",
                                         "SDL_VIDEODRIVER="});
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, usage_text(MINEHUNT_BINARY)) << "LSAN_OPTIONS="
                                                       << (std::getenv("LSAN_OPTIONS") ? std::getenv("LSAN_OPTIONS") : "");
    EXPECT_EQ(result.out, "");
}
