// The game's window where no window manager does a manager's part, or where
// the one that did has gone: the keyboard reaches the game wherever the
// pointer is; fullscreen covers the screen as it is now, after RandR has
// resized it, and follows it while it changes; and with the manager killed,
// the fullscreen keys go on toggling, from a window or from the fullscreen
// the manager made.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "window_fixture.h"

namespace {

// How big the window is and where it lies, as a message says it.
std::string describe(const window_geometry& at)
{
    std::ostringstream text;
    text << at.width << " x " << at.height << " at " << at.x << ", " << at.y;
    return text.str();
}

using WindowUnmanaged = window_test;

// With no manager, the focus stays with the window under the pointer unless
// a client takes it: with the pointer off the game's window, a key pressed
// must still reach the game.
TEST_F(WindowUnmanaged, KeysReachTheGameWithThePointerOutsideTheWindow)
{
    if (!plays_on_the_x_server()) {
        GTEST_SKIP() << "the compositor gives this desktop's game the keyboard";
    }
    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    const window_geometry windowed = geometry(window());
    ASSERT_TRUE(windowed.x > 0 || windowed.y > 0) << "the screen's top left corner is in the window";
    xdotool({"mousemove", "0", "0"});
    const window_geometry screen = screen_size();
    // F11 changes the window and leaves the game; Esc then ends it.
    xdotool({"key", "F11"});
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return frame.window_width == screen.width && frame.window_height == screen.height && frame.whole();
    })) << "F11 with the pointer outside did not make the window fill the screen: "
        << describe(geometry(window()));
    xdotool({"key", "F11"});
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return frame.window_width == windowed.width && frame.window_height == windowed.height && frame.whole();
    })) << "F11 again did not bring the window back: "
        << describe(geometry(window()));
    xdotool({"mousemove", "0", "0"});
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

// A screen RandR resizes: Xephyr's, started at one size, resized before
// fullscreen and again while the window is fullscreen.
struct resize_case {
    const char* name;
    int start_width, start_height;   // the screen when the game starts
    int before_width, before_height; // resized to this before F11
    int during_width, during_height; // and to this while fullscreen
};

class WindowScreenResized : public window_test, public ::testing::WithParamInterface<resize_case> {
protected:
    std::vector<std::string> nested_screens() const override
    {
        return {std::to_string(GetParam().start_width) + "x" + std::to_string(GetParam().start_height)};
    }

    // The window covers exactly the screen as it is now, the whole frame
    // shown in it.
    void expect_covers_screen(const char* when)
    {
        const window_geometry screen = screen_size();
        bool covers = wait_for_picture([&](const frame_picture& frame) {
            window_geometry at = geometry(window());
            return at.x == 0 && at.y == 0 && at.width == screen.width && at.height == screen.height &&
                   frame.window_width == screen.width && frame.window_height == screen.height && frame.whole();
        });
        EXPECT_TRUE(covers) << when << ": the window is " << describe(geometry(window())) << ", the screen "
                            << screen.width << " x " << screen.height;
    }
};

TEST_P(WindowScreenResized, FullscreenCoversTheScreenAsItIsNow)
{
    const resize_case& c = GetParam();
    if (plays_the_sdl_host()) {
        // SDL 2.26's X11 driver reads the screen's size once, as it starts,
        // and its displays keep it after RandR has changed the size.
        GTEST_SKIP() << "SDL keeps the screen's size from its start";
    }
    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    const window_geometry windowed = geometry(window());
    resize_screen(c.before_width, c.before_height);
    ASSERT_FALSE(HasFatalFailure());
    xdotool({"key", "F11"});
    expect_covers_screen("after F11 on the resized screen");
    resize_screen(c.during_width, c.during_height);
    ASSERT_FALSE(HasFatalFailure());
    expect_covers_screen("after the screen was resized while fullscreen");
    xdotool({"key", "F11"});
    EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        window_geometry at = geometry(window());
        return at.width == windowed.width && at.height == windowed.height && frame.whole();
    })) << "F11 again did not bring the window back to "
        << describe(windowed) << ": " << describe(geometry(window()));
    EXPECT_FALSE(game().ended()) << "the resized screen ended the program";
}

INSTANTIATE_TEST_SUITE_P(, WindowScreenResized,
                         ::testing::Values(resize_case{"Shrunk", 1024, 768, 800, 600, 1280, 1024},
                                           resize_case{"Grown", 800, 600, 1280, 1024, 1024, 768}),
                         [](const ::testing::TestParamInfo<resize_case>& c) { return std::string(c.param.name); });

// The window manager ends (killed, or told to stop) with the window as it
// is; the root still names the manager's window that has gone.
struct manager_gone_case {
    const char* name;
    int signal;
    bool fullscreen; // the manager had made the window fullscreen
};

class WindowManagerGone : public window_test, public ::testing::WithParamInterface<manager_gone_case> {};

TEST_P(WindowManagerGone, FullscreenKeysGoOnToggling)
{
    const manager_gone_case& c = GetParam();
    if (!plays_on_the_x_server()) {
        GTEST_SKIP() << "this desktop's game has no X window manager";
    }
    start_window_manager();
    ASSERT_FALSE(HasFatalFailure());
    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    const window_geometry windowed = geometry(window());
    const window_geometry screen = screen_size();
    auto fills_screen = [&](const frame_picture& frame) {
        window_geometry at = geometry(window());
        return at.width == screen.width && at.height == screen.height && frame.window_width == screen.width &&
               frame.window_height == screen.height && frame.whole();
    };
    auto windowed_again = [&](const frame_picture& frame) {
        window_geometry at = geometry(window());
        return at.width == windowed.width && at.height == windowed.height && frame.whole();
    };
    // The keyboard goes to the window under the pointer once the manager
    // that gave it the focus has gone.
    point_at_frame(5, 5);
    if (c.fullscreen) {
        xdotool({"key", "F11"});
        ASSERT_TRUE(wait_for_picture(fills_screen)) << "F11 under the manager did not fill the screen";
    }
    end_window_manager(c.signal);
    ASSERT_FALSE(HasFatalFailure());
    if (c.fullscreen) {
        point_at_frame(5, 5);
        xdotool({"key", "F11"});
        EXPECT_TRUE(wait_for_picture(windowed_again))
            << "F11 did not bring the window back from the manager's fullscreen: " << describe(geometry(window()));
    }
    for (const char* key : {"F11", "alt+Return"}) {
        point_at_frame(5, 5);
        xdotool({"key", key});
        EXPECT_TRUE(wait_for_picture(fills_screen))
            << key << " with the manager gone did not fill the screen: " << describe(geometry(window()));
        point_at_frame(5, 5);
        xdotool({"key", key});
        EXPECT_TRUE(wait_for_picture(windowed_again))
            << key << " again did not bring the window back: " << describe(geometry(window()));
    }
    EXPECT_FALSE(game().ended()) << "the manager's going ended the program";
    point_at_frame(5, 5);
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

INSTANTIATE_TEST_SUITE_P(, WindowManagerGone,
                         ::testing::Values(manager_gone_case{"KilledWindowed", SIGKILL, false},
                                           manager_gone_case{"KilledFullscreen", SIGKILL, true},
                                           manager_gone_case{"StoppedWindowed", SIGTERM, false},
                                           manager_gone_case{"StoppedFullscreen", SIGTERM, true}),
                         [](const ::testing::TestParamInfo<manager_gone_case>& c) {
                             return std::string(c.param.name);
                         });

} // namespace
