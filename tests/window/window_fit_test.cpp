// The window opening on desktops as players have them: under a window
// manager with its frame, with panels, under a second decorating manager
// and under none, on screens of several sizes, the framed window inside the
// work area and the picture filling the window at the largest whole scale
// that allows; with a work area no one can believe; and on two monitors
// side by side (Xephyr's Xinerama, nested in the test's Xvfb), where the
// window opens on one and fullscreen covers that one alone.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "window_fixture.h"

namespace {

// Why a desktop plays none of these: where the game's window is and what
// frames it is out of the X window manager's hands there.
std::string unplayable_reason()
{
    if (plays_on_wayland()) {
        return "a Wayland client's window is placed and framed by the compositor, not by an X window manager";
    }
    if (!plays_on_the_x_server()) {
        return "Wine stands between the game and the X window manager: the Windows host fits Windows' own frame "
               "(tests/win32)";
    }
    return "";
}

std::string describe(const window_geometry& g)
{
    std::ostringstream text;
    text << g.width << " x " << g.height << " at (" << g.x << ", " << g.y << ")";
    return text.str();
}

bool inside(const window_geometry& inner, const window_geometry& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The largest whole scale (at least 1) whose picture, with a frame of
// frame_w x frame_h pixels round it, fits the area.
int largest_fitting_scale(const window_geometry& area, int frame_w, int frame_h)
{
    return std::max(1, std::min((area.width - frame_w) / FRAME_WIDTH, (area.height - frame_h) / FRAME_HEIGHT));
}

struct fit_case {
    const char* name;
    const char* screen; // the X server's
    std::optional<manager_kind> manager;
};

void PrintTo(const fit_case& c, std::ostream* out)
{
    *out << c.name;
}

class WindowFit : public window_test, public ::testing::WithParamInterface<fit_case> {
protected:
    std::string screen_spec() const override { return GetParam().screen; }

    // The window as the player sees it now: its client area, the frame
    // round it, the work area on the screen, and the scale that fits it.
    struct seen {
        window_geometry client, outer, area;
        int scale = 0;
    };
    seen look()
    {
        seen now;
        now.client = geometry(window());
        now.outer = frame_geometry_of(server().connection(), std::stoul(window()));
        window_geometry screen = screen_size();
        now.area = work_area_of(server().connection()).value_or(screen);
        // One monitor: the work area is the part of it on the screen.
        int x1 = std::min(now.area.x + now.area.width, screen.width);
        int y1 = std::min(now.area.y + now.area.height, screen.height);
        now.area.x = std::max(now.area.x, 0);
        now.area.y = std::max(now.area.y, 0);
        now.area.width = x1 - now.area.x;
        now.area.height = y1 - now.area.y;
        now.scale = largest_fitting_scale(now.area, now.outer.width - now.client.width,
                                          now.outer.height - now.client.height);
        return now;
    }
};

// The window and its frame lie in the work area, and the client area is
// the picture at the largest whole scale at which they do: no band of black
// round a picture that a frame made fall to a smaller scale.
TEST_P(WindowFit, FramedWindowFitsTheWorkAreaAndThePictureFillsIt)
{
    const fit_case& c = GetParam();
    if (std::string why = unplayable_reason(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    if (c.manager) {
        start_window_manager(*c.manager);
        ASSERT_FALSE(HasFatalFailure());
    }
    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());

    // A host may learn the frame only once its window is shown, and then
    // fit it: awaited.
    seen now;
    bool fitted = wait_for_picture([&](const frame_picture& frame) {
        now = look();
        return inside(now.outer, now.area) && now.client.width == FRAME_WIDTH * now.scale &&
               now.client.height == FRAME_HEIGHT * now.scale && frame.whole() && frame.scale == now.scale &&
               frame.window_width == now.client.width && frame.window_height == now.client.height;
    });
    EXPECT_TRUE(fitted) << "the window " << describe(now.client) << ", framed " << describe(now.outer)
                        << ", in the work area " << describe(now.area) << ": expected scale " << now.scale
                        << ", shown at " << last_picture().scale << " in " << last_picture().window_width << " x "
                        << last_picture().window_height;
    if (c.manager && *c.manager != manager_kind::openbox_bare) {
        EXPECT_GT(now.outer.height, now.client.height) << manager_name(*c.manager) << " put no frame round it";
    }

    // Played there: a right click marks the square under the pointer (and
    // gives the window the keyboard), and Esc ends the game.
    const board_geometry board = board_of(5, 5);
    point_at_square(board, 2, 3, 12, 12);
    xdotool({"click", "3"});
    EXPECT_TRUE(wait_for_picture(
        [&](const frame_picture& frame) { return mark_of(frame, board, 2, 3) == square_mark::mine; }))
        << "the right click marked nothing: " << board_map(last_picture(), board);
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

INSTANTIATE_TEST_SUITE_P(
    , WindowFit,
    ::testing::Values(fit_case{"Openbox1280x1024", "1280x1024x24", manager_kind::openbox_framed},
                      fit_case{"Openbox2560x1440", "2560x1440x24", manager_kind::openbox_framed},
                      fit_case{"OpenboxPanels1920x1080", "1920x1080x24", manager_kind::openbox_panels},
                      fit_case{"OpenboxPanels2560x1440", "2560x1440x24", manager_kind::openbox_panels},
                      fit_case{"Icewm1280x1024", "1280x1024x24", manager_kind::icewm},
                      fit_case{"Icewm2560x1440", "2560x1440x24", manager_kind::icewm},
                      fit_case{"NoManager1920x1080", "1920x1080x24", std::nullopt},
                      fit_case{"NoManager2560x1440", "2560x1440x24", std::nullopt}),
    [](const ::testing::TestParamInfo<fit_case>& c) { return std::string(c.param.name); });

// A work area that no window could use, left on the root window by a
// manager gone or written by hand: the game opens on the screen as if
// there were none, at the largest scale that fits, and takes keys there.
struct forged_case {
    const char* name;
    const char* work_area; // x, y, width, height
};

void PrintTo(const forged_case& c, std::ostream* out)
{
    *out << c.name << " (" << c.work_area << ")";
}

class WindowForgedWorkArea : public window_test, public ::testing::WithParamInterface<forged_case> {};

TEST_P(WindowForgedWorkArea, WindowOpensOnTheScreenAndTakesKeys)
{
    if (std::string why = unplayable_reason(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    program_output set = run_x_program(
        display(), {"xprop", "-root", "-f", "_NET_WORKAREA", "32cccc", "-set", "_NET_WORKAREA", GetParam().work_area});
    ASSERT_EQ(set.status, 0) << "xprop could not set the work area: " << set.err;
    ASSERT_TRUE(work_area_of(server().connection()).has_value());
    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());

    const window_geometry screen = screen_size();
    const int k = std::min(screen.width / FRAME_WIDTH, screen.height / FRAME_HEIGHT);
    const window_geometry shown = geometry(window());
    EXPECT_TRUE(inside(shown, screen)) << "the window " << describe(shown) << " lies off the screen";
    EXPECT_EQ(shown.width, k * FRAME_WIDTH);
    EXPECT_EQ(shown.height, k * FRAME_HEIGHT);
    park_pointer();
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

INSTANTIATE_TEST_SUITE_P(, WindowForgedWorkArea,
                         ::testing::Values(forged_case{"Huge", "0,0,100000,100000"},
                                           forged_case{"OffTheScreen", "5000,5000,640,480"},
                                           forged_case{"Empty", "0,0,0,0"}),
                         [](const ::testing::TestParamInfo<forged_case>& c) { return std::string(c.param.name); });

// Xephyr with two screens and Xinerama, in a window of the test's Xvfb: two
// 1280 x 1024 monitors side by side on one 2560 x 1024 root, as a desktop
// with two monitors and no window manager has them.
class two_monitor_server {
public:
    explicit two_monitor_server(const std::string& host_display)
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) {
            failure_ = "no pipe for -displayfd";
            return;
        }
        process_start how{"Xephyr",
                          {"Xephyr", "-displayfd", std::to_string(ready[1]), "-screen", "1280x1024", "-screen",
                           "1280x1024", "+xinerama", "-noreset", "-nolisten", "tcp"},
                          {"DISPLAY=" + host_display},
                          -1,
                          -1,
                          ready[1],
                          -1};
        process_ = std::make_unique<child_process>(how);
        close(ready[1]);
        std::string number;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_TIMEOUT_MS);
        while (process_->started() && number.find('\n') == std::string::npos) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd fd{ready[0], POLLIN, 0};
            char buffer[32];
            ssize_t got = 0;
            if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0 ||
                (got = read(ready[0], buffer, sizeof buffer)) <= 0) {
                break;
            }
            number.append(buffer, static_cast<size_t>(got));
        }
        close(ready[0]);
        if (number.find('\n') == std::string::npos) {
            failure_ = "Xephyr did not report a display (is the xserver-xephyr package installed?)";
            return;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        connection_ = XOpenDisplay(display_.c_str());
        if (connection_ == nullptr) {
            failure_ = "cannot connect to Xephyr on " + display_;
        }
    }
    ~two_monitor_server()
    {
        if (connection_ != nullptr) {
            XCloseDisplay(connection_);
        }
        if (process_ != nullptr) {
            process_->stop(SIGTERM, 5000);
        }
    }
    two_monitor_server(const two_monitor_server&) = delete;
    two_monitor_server& operator=(const two_monitor_server&) = delete;

    bool running() const { return connection_ != nullptr; }
    const std::string& failure() const { return failure_; }
    const std::string& display() const { return display_; }
    Display* connection() const { return connection_; }

private:
    std::unique_ptr<child_process> process_;
    std::string display_;
    Display* connection_ = nullptr;
    std::string failure_;
};

class WindowTwoMonitors : public window_test {
protected:
    // Room for Xephyr's window of both monitors.
    std::string screen_spec() const override { return "2600x1100x24"; }
};

TEST_F(WindowTwoMonitors, OpensOnOneMonitorAndFullscreenCoversThatOne)
{
    if (std::string why = unplayable_reason(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    two_monitor_server nested(display());
    ASSERT_TRUE(nested.running()) << nested.failure();
    game_process game(binary(), game_command(binary(), {"5", "5", "-1"}), nested.display(), -1,
                      current_desktop().environment);
    std::string window;
    ASSERT_TRUE(poll_until(
        [&] {
            program_output search =
                run_x_program(nested.display(), {"xdotool", "search", "--onlyvisible", "--name", "^minehunt( |$)"});
            std::istringstream ids(search.out);
            return game.ended() || static_cast<bool>(ids >> window);
        },
        START_TIMEOUT_MS))
        << "no window named minehunt was shown";
    ASSERT_FALSE(game.ended()) << "the game ended at start: " << game.standard_error();
    frame_picture frame;
    auto shows = [&](const window_geometry& place) {
        return poll_until(
            [&] {
                rgb_image image;
                std::string why;
                window_geometry now = geometry_of(nested.connection(), std::stoul(window));
                frame = capture_window(nested.connection(), std::stoul(window), image, why)
                            ? read_frame(image, FRAME_HEIGHT, false)
                            : frame_picture{};
                return now.x == place.x && now.y == place.y && now.width == place.width &&
                       now.height == place.height && frame.whole() && frame.window_width == place.width &&
                       frame.window_height == place.height;
            },
            START_TIMEOUT_MS);
    };
    // The first monitor's 1280 x 1024 holds scale 2, centred on it.
    const window_geometry on_the_first{0, 32, 2 * FRAME_WIDTH, 2 * FRAME_HEIGHT, true};
    EXPECT_TRUE(shows(on_the_first)) << "the window is " << describe(geometry_of(nested.connection(), std::stoul(window)))
                                     << ", expected " << describe(on_the_first);
    ASSERT_EQ(run_x_program(nested.display(), {"xdotool", "mousemove", "--window", window, "20", "20"}).status, 0);
    const window_geometry first_monitor{0, 0, 1280, 1024, true};
    ASSERT_EQ(run_x_program(nested.display(), {"xdotool", "key", "F11"}).status, 0);
    EXPECT_TRUE(shows(first_monitor)) << "fullscreen is " << describe(geometry_of(nested.connection(), std::stoul(window)))
                                      << ", expected the first monitor, " << describe(first_monitor);
    ASSERT_EQ(run_x_program(nested.display(), {"xdotool", "key", "F11"}).status, 0);
    EXPECT_TRUE(shows(on_the_first)) << "F11 again left the window at "
                                     << describe(geometry_of(nested.connection(), std::stoul(window)));
    ASSERT_EQ(run_x_program(nested.display(), {"xdotool", "key", "Escape"}).status, 0);
    std::optional<process_end> end = game.wait_for_end(EFFECT_TIMEOUT_MS);
    EXPECT_TRUE(end && end->exited && end->status == 0) << (end ? end->describe() : "the game did not end");
    EXPECT_EQ(game.sanitizer_report(), "");
}

} // namespace
