// The packaged game as a player starts it: usr/games/minehunt from the
// unpacked .deb, in a real window on an Xvfb of its own. A 2 x 2 board with
// four mines is won at once, so the win display must show every square
// raised with the mine mark; a screenshot of the window (xwd) is read back
// to look, then Esc must end the game with status 0.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/xwd_image.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "support/process.h"
#include "view/view.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Generous bounds on waiting for the programs, never part of what is checked.
constexpr auto START_LIMIT = std::chrono::seconds(30);
constexpr auto EXIT_LIMIT = std::chrono::seconds(20);
constexpr auto POLL_PAUSE = std::chrono::milliseconds(100);

// The screen the window opens on, and the scale that fits it.
constexpr int SCREEN_WIDTH_PIXELS = 1280;
constexpr int SCREEN_HEIGHT_PIXELS = 1024;
constexpr int SCALE = 2; // the largest whole multiple of 640 x 480 that fits

// The board the command line asks for, placed as the game places it on the
// 640 x 480 screen: 28 rows by default, a shorter board centred.
constexpr int COLUMNS = 2;
constexpr int ROWS = 2;
constexpr int BOARD_LEFT = 100;
constexpr int BOARD_TOP = 30 + (28 - ROWS) * SQUARE_PITCH / 2;
constexpr int SCREEN_MAX_Y = 479;

std::string program_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts a program with the environment changed by "NAME=value" entries
// ("NAME=" unsets NAME), its output and errors going to a file, and keep_fd
// left open across the exec.
pid_t spawn(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& environment,
            const std::string& log, int keep_fd = -1)
{
    pid_t child = fork();
    if (child != 0) {
        return child;
    }
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null_in = open("/dev/null", O_RDONLY);
    if (out < 0 || null_in < 0) {
        _exit(126);
    }
    dup2(null_in, 0);
    dup2(out, 1);
    dup2(out, 2);
    if (keep_fd >= 0) {
        fcntl(keep_fd, F_SETFD, 0);
    }
    for (const std::string& entry : environment) {
        size_t equals = entry.find('=');
        std::string name = entry.substr(0, equals);
        std::string value = entry.substr(equals + 1);
        if (value.empty()) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
}

// A child process that is ended, if it still runs, when the test is done.
struct child_process {
    pid_t pid = -1;
    bool reaped = false;
    int wait_status = 0;

    // True once the process has ended (its wait status kept).
    bool ended()
    {
        if (!reaped && pid > 0 && waitpid(pid, &wait_status, WNOHANG) == pid) {
            reaped = true;
        }
        return reaped;
    }

    bool wait_for_end(clock_type::duration limit)
    {
        auto deadline = clock_type::now() + limit;
        while (!ended() && clock_type::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ended();
    }

    ~child_process()
    {
        if (pid > 0 && !ended()) {
            kill(pid, SIGTERM);
            if (!wait_for_end(std::chrono::seconds(5))) {
                kill(pid, SIGKILL);
                waitpid(pid, &wait_status, 0);
            }
        }
    }
};

// A folder of its own for the logs, removed with everything in it at the end.
struct temporary_folder {
    std::string path;

    temporary_folder();
    ~temporary_folder()
    {
        if (!path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

temporary_folder::temporary_folder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/minehunt-package-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) {
        path = name.data();
    }
}

// Starts Xvfb on a display number it picks itself and returns ":N", or ""
// when it never said which.
std::string start_xvfb(child_process& server, const std::string& log)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        return "";
    }
    std::string screen = std::to_string(SCREEN_WIDTH_PIXELS) + "x" + std::to_string(SCREEN_HEIGHT_PIXELS) + "x24";
    server.pid = spawn(program_path("Xvfb"),
                       {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-noreset",
                        "-nolisten", "tcp"},
                       {}, log, ready[1]);
    close(ready[1]);
    std::string number;
    auto deadline = clock_type::now() + START_LIMIT;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
        pollfd wait_for{ready[0], POLLIN, 0};
        if (left <= 0 || poll(&wait_for, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        char c;
        if (read(ready[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    close(ready[0]);
    return number.empty() ? "" : ":" + number;
}

// What differs from the win display of the 2 x 2 board in a screenshot of
// the window: each square carries the mine mark (a red disc with a yellow
// centre) on its light-grey face, the mines line is red and the time line
// turns green. Empty when all is as it should be.
std::vector<std::string> win_display_differences(const rgb_image& image)
{
    std::vector<std::string> differences;
    if (image.width != 640 * SCALE || image.height != 480 * SCALE) {
        differences.push_back("the window is " + std::to_string(image.width) + " x " + std::to_string(image.height));
        return differences;
    }
    auto frame_pixel = [&](int x, int y) { return image.at(SCALE * x + SCALE / 2, SCALE * y + SCALE / 2); };
    auto expect_colour = [&](int x, int y, int16_t colour, const std::string& what) {
        uint32_t seen = frame_pixel(x, y);
        if (seen != palette[colour]) {
            char text[160];
            std::snprintf(text, sizeof text, "%s at frame (%d, %d) is %06X, not %06X", what.c_str(), x, y, seen,
                          palette[colour]);
            differences.push_back(text);
        }
    };
    for (int c = 0; c < COLUMNS; c++) {
        for (int r = 0; r < ROWS; r++) {
            int x0 = BOARD_LEFT + SQUARE_PITCH * c;
            int y0 = BOARD_TOP + SQUARE_PITCH * r;
            int cx = x0 + 7;
            int cy = y0 + 7;
            std::string square = "square (" + std::to_string(c) + ", " + std::to_string(r) + ")";
            expect_colour(cx, cy, YELLOW, square + " centre");
            expect_colour(cx - 1, cy - 1, YELLOW, square + " centre");
            expect_colour(cx + 1, cy + 1, YELLOW, square + " centre");
            for (int d : {-3, -2, 2, 3}) {
                expect_colour(cx + d, cy, LIGHTRED, square + " disc");
                expect_colour(cx, cy + d, LIGHTRED, square + " disc");
            }
            expect_colour(cx + 3, cy + 3, LIGHTGRAY, square + " face");
            expect_colour(x0 + 1, y0 + 1, LIGHTGRAY, square + " face");
            expect_colour(x0, y0 + 5, WHITE, square + " raised left edge");
            expect_colour(x0 + 14, y0 + 5, DARKGRAY, square + " raised right edge");
        }
    }
    // The status lines' 8-pixel text band, left of the board.
    auto band_has = [&](int middle_y, int16_t colour) {
        for (int y = middle_y - 4; y < middle_y + 4; y++) {
            for (int x = 0; x < BOARD_LEFT; x++) {
                if (frame_pixel(x, y) == palette[colour]) {
                    return true;
                }
            }
        }
        return false;
    };
    if (!band_has(SCREEN_MAX_Y / 2 - 10, LIGHTRED)) {
        differences.push_back("the mines line shows no red");
    }
    if (!band_has(SCREEN_MAX_Y / 2 + 10, LIGHTGREEN)) {
        differences.push_back("the time line shows no green");
    }
    return differences;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

} // namespace

TEST(PackageWindow, WonBoardShowsEveryMineMarkedAndEscEndsWithStatusZero)
{
    const std::string game = std::string(PACKAGE_ROOT) + "/usr/games/minehunt";
    ASSERT_EQ(access(game.c_str(), X_OK), 0) << "no unpacked game at " << game;
    const std::string xdotool = program_path("xdotool");
    const std::string xwd = program_path("xwd");
    ASSERT_FALSE(program_path("Xvfb").empty()) << "Xvfb is missing (scripts/setup.sh test installs it)";
    ASSERT_FALSE(xdotool.empty()) << "xdotool is missing (scripts/setup.sh test installs it)";
    ASSERT_FALSE(xwd.empty()) << "xwd is missing (scripts/setup.sh test installs it)";

    const temporary_folder logs;
    ASSERT_FALSE(logs.path.empty());
    const std::string& folder = logs.path;
    child_process server;
    const std::string display = start_xvfb(server, folder + "/xvfb.log");
    ASSERT_FALSE(display.empty()) << "Xvfb did not start:\n" << read_file(folder + "/xvfb.log");
    const std::vector<std::string> on_display = {"DISPLAY=" + display, "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="};

    // Started the way a player types it, by the name the package installs.
    child_process player;
    const std::string game_log = folder + "/game.log";
    player.pid = spawn(game, {"minehunt", std::to_string(COLUMNS), std::to_string(ROWS), std::to_string(COLUMNS * ROWS)},
                       on_display, game_log);

    std::string window;
    auto deadline = clock_type::now() + START_LIMIT;
    while (window.empty() && !player.ended() && clock_type::now() < deadline) {
        process_result found =
            run_process(xdotool, {"xdotool", "search", "--onlyvisible", "--name", "^minehunt$"}, on_display);
        std::stringstream ids(found.out);
        ids >> window;
        if (window.empty()) {
            std::this_thread::sleep_for(POLL_PAUSE);
        }
    }
    ASSERT_FALSE(player.ended()) << "the game ended before its window showed, wait status " << player.wait_status
                                 << ":\n"
                                 << read_file(game_log);
    ASSERT_FALSE(window.empty()) << "no visible window named minehunt";

    // The first frames show the board before the game's first pass has
    // declared the win; look until the win display is there.
    std::vector<std::string> differences = {"no screenshot taken"};
    deadline = clock_type::now() + START_LIMIT;
    while (!differences.empty() && clock_type::now() < deadline) {
        process_result shot = run_process(xwd, {"xwd", "-id", window, "-silent"}, on_display);
        rgb_image image;
        std::string why;
        if (shot.status != 0 || !read_xwd(shot.out, image, why)) {
            differences = {"xwd gave no picture: status " + std::to_string(shot.status) + ", " + why + " " + shot.err};
        } else {
            differences = win_display_differences(image);
        }
        if (!differences.empty()) {
            std::this_thread::sleep_for(POLL_PAUSE);
        }
    }
    EXPECT_TRUE(differences.empty()) << "the win display is not as it should be:\n" << joined(differences);

    process_result focused = run_process(xdotool, {"xdotool", "windowfocus", window}, on_display);
    EXPECT_EQ(focused.status, 0) << focused.err;
    process_result pressed = run_process(xdotool, {"xdotool", "key", "Escape"}, on_display);
    EXPECT_EQ(pressed.status, 0) << pressed.err;

    ASSERT_TRUE(player.wait_for_end(EXIT_LIMIT)) << "the game still runs after Esc";
    ASSERT_TRUE(WIFEXITED(player.wait_status)) << "the game did not exit, wait status " << player.wait_status;
    EXPECT_EQ(WEXITSTATUS(player.wait_status), 0);
    // A won game and Esc print nothing on either channel.
    EXPECT_EQ(read_file(game_log), "");
}
