// What the environment names as the game starts in a window: the display's
// screen number (the X library lets a negative one through, where a number
// past the last screen is refused), and the X authority file the library
// reads while it connects, which only a file that can block is kept from.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "window_fixture.h"

namespace {

constexpr const char* NO_MOUSE_MESSAGE = " ERROR: I can't find a mouse driver\r\n";

// ---- The display's screen number ----------------------------------------

struct screen_case {
    const char* name;
    const char* screen; // appended to the test's display, ":N"
    bool plays;         // else no display is reachable: the mouse message and 2
};

class WindowDisplayScreen : public window_test, public ::testing::WithParamInterface<screen_case> {};

TEST_P(WindowDisplayScreen, ScreenTheServerLacksIsNoDisplay)
{
    if (!plays_on_the_x_server()) {
        GTEST_SKIP() << "the game is not a client of the test's X server";
    }
    const screen_case& c = GetParam();
    const std::string setting = "DISPLAY=" + display() + c.screen;
    if (c.plays) {
        ASSERT_NO_FATAL_FAILURE(start({"5", "5", "-1"}, {setting})) << setting;
        ASSERT_TRUE(wait_for_picture(mine_free_game_under_way));
        xdotool({"key", "Escape"});
        expect_exit_status(0);
        EXPECT_EQ(game().standard_error(), "");
        return;
    }
    map_watcher watcher(display());
    ASSERT_TRUE(watcher.watching());
    launch({"5", "5", "-1"}, {setting});
    process_end end = wait_for_exit(START_TIMEOUT_MS);
    EXPECT_TRUE(end.exited && end.status == 2) << setting << ": the game " << end.describe() << "\n"
                                               << game().standard_error();
    EXPECT_EQ(game().standard_error(), NO_MOUSE_MESSAGE) << setting;
    EXPECT_EQ(game().standard_output(), "") << setting;
    EXPECT_TRUE(watcher.mapped().empty()) << setting << ": a window was mapped";
}

INSTANTIATE_TEST_SUITE_P(, WindowDisplayScreen,
                         ::testing::Values(screen_case{"ScreenZero", ".0", true},
                                           screen_case{"PastTheLastScreen", ".7", false},
                                           screen_case{"MinusOne", ".-1", false},
                                           screen_case{"MinusTwo", ".-2", false},
                                           screen_case{"MostNegative", ".-2147483648", false},
                                           screen_case{"AllBitsSet", ".4294967295", false}),
                         [](const ::testing::TestParamInfo<screen_case>& c) { return std::string(c.param.name); });

// ---- The X authority file ----------------------------------------------

// What XAUTHORITY names, made in the test's own folder.
enum class authority { empty_device, folder, link_loop, long_name, socket, empty_file, fifo_link, zero_device };

struct authority_case {
    const char* name;
    authority file;
    bool plays; // else the graphics message naming the file, and 98
};

class WindowAuthorityFile : public window_test,
                            public ::testing::WithParamInterface<std::tuple<authority_case, bool>> {
protected:
    void SetUp() override
    {
        window_test::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("minehunt-authority-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        window_test::TearDown();
        if (socket_ >= 0) {
            close(socket_);
        }
        std::filesystem::remove_all(folder_);
    }

    // The file of this kind, made; its name for XAUTHORITY.
    std::string make(authority file)
    {
        const std::string base = (folder_ / "authority").string();
        switch (file) {
        case authority::empty_device: return "/dev/null";
        case authority::folder: return folder_.string();
        case authority::link_loop:
            std::filesystem::create_symlink(base + "-b", base);
            std::filesystem::create_symlink(base, base + "-b");
            return base;
        case authority::long_name: return base + "/" + std::string(5000, 'a');
        case authority::socket: {
            socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            EXPECT_LT(base.size(), sizeof address.sun_path);
            base.copy(address.sun_path, sizeof address.sun_path - 1);
            EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            return base;
        }
        case authority::empty_file: std::ofstream{base}; return base;
        case authority::fifo_link:
            EXPECT_EQ(mkfifo((base + "-fifo").c_str(), 0600), 0);
            std::filesystem::create_symlink(base + "-fifo", base);
            return base;
        case authority::zero_device: return "/dev/zero";
        }
        return "";
    }

    std::filesystem::path folder_;
    int socket_ = -1;
};

// Only what could block the X library's read of the file keeps the display
// from being tried; with anything else the game connects as any X client
// would (the test's server asks for no authority). The SDL host says the
// same on X11 whether it was asked for X11 or picked a driver itself.
TEST_P(WindowAuthorityFile, OnlyAFileThatCouldBlockKeepsTheDisplayFromBeingTried)
{
    if (!plays_on_the_x_server()) {
        GTEST_SKIP() << "the game is not a client of the test's X server";
    }
    const auto& [c, sdl_picks_its_driver] = GetParam();
    if (sdl_picks_its_driver && !plays_the_sdl_host()) {
        GTEST_SKIP() << "only the SDL host picks among video drivers";
    }
    std::vector<std::string> environment{"XAUTHORITY=" + make(c.file)};
    if (sdl_picks_its_driver) {
        environment.push_back("SDL_VIDEODRIVER=");
    }
    const std::string shown = environment[0].substr(0, 80);
    if (c.plays) {
        ASSERT_NO_FATAL_FAILURE(start({"5", "5", "-1"}, environment)) << shown;
        ASSERT_TRUE(wait_for_picture(mine_free_game_under_way)) << shown;
        xdotool({"key", "Escape"});
        expect_exit_status(0);
        EXPECT_EQ(game().standard_error(), "") << shown;
        return;
    }
    map_watcher watcher(display());
    ASSERT_TRUE(watcher.watching());
    launch({"5", "5", "-1"}, environment);
    process_end end = wait_for_exit(START_TIMEOUT_MS);
    EXPECT_TRUE(end.exited && end.status == 98) << shown << ": the game " << end.describe();
    EXPECT_EQ(game().standard_error(),
              "\n\rGraphics System Error: graphics cannot start (the X authority file is a FIFO or a device)\n")
        << shown;
    EXPECT_EQ(game().standard_output(), "") << shown;
    EXPECT_TRUE(watcher.mapped().empty()) << shown << ": a window was mapped";
}

INSTANTIATE_TEST_SUITE_P(
    , WindowAuthorityFile,
    ::testing::Combine(::testing::Values(authority_case{"TheEmptyDevice", authority::empty_device, true},
                                         authority_case{"AFolder", authority::folder, true},
                                         authority_case{"ALinkLoop", authority::link_loop, true},
                                         authority_case{"ANameTooLong", authority::long_name, true},
                                         authority_case{"ASocket", authority::socket, true},
                                         authority_case{"AnEmptyFile", authority::empty_file, true},
                                         authority_case{"ALinkToAFifo", authority::fifo_link, false},
                                         authority_case{"AnEndlessDevice", authority::zero_device, false}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<authority_case, bool>>& c) {
        return std::string(std::get<0>(c.param).name) + (std::get<1>(c.param) ? "AnyDriver" : "");
    });

} // namespace
