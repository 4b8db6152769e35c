// The window test fixture: finding the game's window and driving it with
// xdotool, photographing it and reading its geometry on the fixture's own
// Xlib connection.
#include "window_fixture.h"

#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <sstream>

// Gives each test its own X server, runs the game in it as a child process and judges the game by
// screenshots decoded into frames. SetUp builds the layers from the outside in, with a nested
// server or a Wayland compositor where one is called for, and TearDown removes them from the
// inside out. Launching fixes frame_height_ and rows_repeated_, which the later screenshots and
// pointer positions are worked out with. start then fills window_, whose id those steps need,
// since std::stoul throws on an empty string. Input sent with xdotool takes effect some time
// later, so checks poll for a picture instead of looking once.
void window_test::SetUp()
{
    server_ = std::make_unique<xvfb_server>(screen_spec(), server_arguments());
    ASSERT_TRUE(server_->running()) << server_->failure();
    if (!nested_screens().empty()) {
        // A skip or a failed ASSERT returns from SetUp at once, and GoogleTest still calls
        // TearDown, which therefore has to cope with members that were never set.
        if (!plays_on_the_x_server()) {
            GTEST_SKIP() << "the game of this desktop is no client of an X server RandR resizes";
        }
        // The Xvfb moves aside but stays alive, because the nested server draws on its display.
        // From here on server_, and display() with it, mean the nested one.
        host_server_ = std::move(server_);
        server_ = std::make_unique<xvfb_server>(nested_in{host_server_->display(), nested_screens()});
        ASSERT_TRUE(server_->running()) << server_->failure();
    }
    // Without the run's own prefix Wine would make one in the home folder.
    ASSERT_TRUE(current_desktop().launcher.empty() || std::getenv("WINEPREFIX") != nullptr)
        << "no Wine prefix to play in";
    if (plays_on_wayland()) {
        if (screen_spec() != "1280x1024x24" || !server_arguments().empty()) {
            GTEST_SKIP() << "a Wayland client does not see the X server's kind; the compositor runs on the usual one";
        }
        // The compositor's output fills the X screen, as a desktop's would.
        window_geometry screen = screen_size();
        compositor_ = std::make_unique<wayland_compositor>(display(), screen.width, screen.height);
        ASSERT_TRUE(compositor_->running()) << compositor_->failure();
    }
}

void window_test::TearDown()
{
    // Null when the test was skipped or failed before it launched a game.
    if (game_ != nullptr) {
        if (!game_->ended()) {
            game_->send_signal(SIGKILL);
            game_->wait_for_end(EFFECT_TIMEOUT_MS);
        }
        // Read only after the game was killed or ended by itself, so that its standard error has
        // had its last words. An EXPECT lets the rest of the teardown run even when there is a
        // report.
        std::string report = game_->sanitizer_report();
        EXPECT_EQ(report, "") << "the game's standard error holds a sanitizer report";
        game_.reset();
    }
    // Clients go before what they are connected to: the window manager and the compositor before
    // the X server.
    window_manager_.reset();
    compositor_.reset();
    // The hook is handed the display, so it has to run while the server still exists.
    if (server_ != nullptr && current_desktop().after_each_test != nullptr) {
        current_desktop().after_each_test(display());
    }
    // The nested server first, then the host it runs in.
    server_.reset();
    host_server_.reset();
}

const char* manager_name(manager_kind kind)
{
    switch (kind) {
    case manager_kind::openbox_bare: return "openbox without decorations";
    case manager_kind::openbox_framed: return "openbox";
    case manager_kind::openbox_panels: return "openbox with panels";
    case manager_kind::icewm: return "icewm";
    }
    return "?";
}

void window_test::start_window_manager(manager_kind kind)
{
    // For icewm this falls through to the panels file, which does no harm: only the openbox branch
    // below reads it.
    const std::string openbox_config = kind == manager_kind::openbox_bare     ? WINDOW_MANAGER_CONFIG
                                       : kind == manager_kind::openbox_framed ? WINDOW_CONFIG_DIR "/openbox_framed.xml"
                                                                              : WINDOW_CONFIG_DIR "/openbox_panels.xml";
    const char* manager = kind == manager_kind::icewm ? "/usr/bin/icewm" : "/usr/bin/openbox";
    ASSERT_EQ(access(manager, X_OK), 0) << manager << " is missing: run scripts/setup.sh test";
    if (kind == manager_kind::icewm) {
        // Its settings from here, none of the home folder's.
        window_manager_ = std::make_unique<game_process>(manager, std::vector<std::string>{"icewm"}, display(), -1,
                                                         std::vector<std::string>{"ICEWM_PRIVCFG=" WINDOW_CONFIG_DIR
                                                                                  "/icewm"});
    } else {
        window_manager_ = std::make_unique<game_process>(
            manager, std::vector<std::string>{"openbox", "--sm-disable", "--config-file", openbox_config}, display());
    }
    // Managing once it has published its check window and its work area;
    // icewm's work area leaves out its task bar once that is shown.
    const int screen_height = screen_size().height;
    // Both conditions have to hold in the same round. On a screen 1024 high, an icewm work area of
    // 1024 lines is still refused, as the task bar has not been taken off it yet; openbox passes
    // with any work area it publishes.
    bool managed = poll_until(
        [&] {
            if (run_x_program(display(), {"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") ==
                std::string::npos) {
                return false;
            }
            std::optional<window_geometry> area = work_area_of(server_->connection());
            return area && (kind != manager_kind::icewm || area->height < screen_height);
        },
        START_TIMEOUT_MS, 50);
    ASSERT_TRUE(managed) << "the window manager did not start: " << window_manager_->standard_error();
}

void window_test::end_window_manager(int signal)
{
    ASSERT_NE(window_manager_, nullptr) << "no window manager was started";
    window_manager_->send_signal(signal);
    ASSERT_TRUE(window_manager_->wait_for_end(EFFECT_TIMEOUT_MS).has_value()) << "the window manager did not end";
}

void window_test::resize_screen(int width, int height)
{
    std::string size = std::to_string(width) + "x" + std::to_string(height);
    program_output run = run_x_program(display(), {"xrandr", "-s", size});
    ASSERT_EQ(run.status, 0) << "xrandr -s " << size << " failed: " << run.err;
    // The exit status of xrandr is not enough: tests go on to use screen_size(), so this waits
    // until the fixture's own connection reports the new size too.
    bool resized = poll_until(
        [&] {
            window_geometry screen = screen_size();
            return screen.width == width && screen.height == height;
        },
        EFFECT_TIMEOUT_MS);
    ASSERT_TRUE(resized) << "the screen is not " << size << " after xrandr -s";
}

void window_test::expect_fullscreen_keys_toggle(const std::function<bool(const frame_picture&)>& unchanged)
{
    const window_geometry windowed = geometry(window());
    const window_geometry screen = screen_size();
    // The largest whole scale at which a picture of 480 lines fits: on 1280 x 1024 that is
    // min(1280 / 640, 1024 / 480) = 2. A 350-line frame has this scale when its rows are repeated
    // to 480.
    const int k = std::min(screen.width / FRAME_WIDTH, screen.height / FRAME_HEIGHT);
    // Otherwise the first wait below could succeed without the key having done anything.
    ASSERT_LT(windowed.height, screen.height) << "the window fills the screen already";
    for (const char* key : {"F11", "alt+Return"}) {
        xdotool({"key", key});
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return frame.window_width == screen.width && frame.window_height == screen.height && frame.whole() &&
                   frame.scale == k && unchanged(frame);
        })) << key << " did not make the game fill the screen: " << last_picture().window_width << " x "
            << last_picture().window_height << ", scale " << last_picture().scale;
        xdotool({"key", key});
        // The scale is left out here; the window's size from before the first key is what has to
        // return.
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return frame.window_width == windowed.width && frame.window_height == windowed.height &&
                   frame.whole() && unchanged(frame);
        })) << key << " again did not bring the window back: " << last_picture().window_width << " x "
            << last_picture().window_height;
        EXPECT_FALSE(game().ended()) << key << " ended the program";
    }
}

std::string window_test::binary() const
{
    return current_desktop().binary;
}

void window_test::launch(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                         int frame_height)
{
    launch_command(game_command(binary(), args), environment, frame_height);
}

void window_test::launch_command(const std::vector<std::string>& command,
                                 const std::vector<std::string>& environment, int frame_height)
{
    frame_height_ = frame_height;
    // The short screen is shown tall unless square pixels are asked for.
    rows_repeated_ = frame_height == EGA_FRAME_HEIGHT;
    // The whole entry is compared in lower case, so the setting counts however its letters are
    // cased. Only the entries passed in by the test are looked at, not the desktop's own
    // environment.
    for (const std::string& entry : environment) {
        std::string lower = entry;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "minehunt_screen=ega-square") {
            rows_repeated_ = false;
        }
    }
    // The order is the desktop's entries, then the compositor's, then the test's own.
    std::vector<std::string> settings = current_desktop().environment;
    if (compositor_ != nullptr) {
        std::vector<std::string> client = compositor_->client_environment();
        settings.insert(settings.end(), client.begin(), client.end());
    }
    settings.insert(settings.end(), environment.begin(), environment.end());
    std::vector<std::string> argv = command;
    std::string program = argv.front();
    if (!shell_commands_.empty()) {
        // After -c and its script, sh takes the next word as $0 and the rest as $@. With "ulimit
        // -n 7" and the command {game, 5, 5} the shell sets the limit and then execs game with 5
        // and 5. The exec keeps the process id, so signals and the exit status are the game's own.
        // Should the commands fail, && keeps the game from starting.
        argv.insert(argv.begin(), {"sh", "-c", shell_commands_ + " && exec \"$0\" \"$@\""});
        program = "/bin/sh";
    }
    game_ = std::make_unique<game_process>(program, argv, display(), -1, settings);
}

void window_test::start(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                        int frame_height)
{
    launch(args, environment, frame_height);
    // A window found for a game started before in the same test is not
    // this one's.
    window_.clear();
    if (compositor_ != nullptr) {
        window_ = compositor_->output_window(); // the game's surface is found in it
    }
    // The window is created hidden and mapped with the first frame.
    bool found = !window_.empty() || poll_until(
        [this] {
            // Ends the polling at once when the game dies early, instead of using up the whole
            // timeout; the check after the loop then reports it.
            if (game_->ended()) {
                return true;
            }
            // The pattern takes the title "minehunt" alone or followed by a space and more, but
            // not a longer word that begins with it.
            program_output search =
                run_x_program(display(), {"xdotool", "search", "--onlyvisible", "--name", "^minehunt( |$)"});
            std::istringstream ids(search.out);
            // Takes the first id printed. With no match there is nothing to extract, window_ stays
            // empty and the search is repeated.
            return static_cast<bool>(ids >> window_);
        },
        START_TIMEOUT_MS, 20);
    // Has to come before the check of found, which is also true when the game has ended.
    if (game_->ended()) {
        std::optional<process_end> end = game_->wait_for_end(0);
        FAIL() << "the game " << (end ? end.value().describe() : std::string("ended")) << " at start: "
               << game_->standard_error();
    }
    ASSERT_TRUE(found && !window_.empty()) << "no window named minehunt was shown";
    // Until the first frame is drawn into it the window is black.
    ASSERT_TRUE(wait_for_picture([](const frame_picture& frame) { return frame.whole() && !frame.blank(); },
                                 START_TIMEOUT_MS))
        << "the window never showed a whole frame";
}

void window_test::xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    program_output run = run_x_program(display(), command);
    // A failed ASSERT returns from this method only; the caller carries on, with the test already
    // marked as failed.
    ASSERT_EQ(run.status, 0) << "xdotool failed: " << run.err;
}

window_geometry window_test::geometry(const std::string& window_id)
{
    window_geometry at = geometry_of(server_->connection(), std::stoul(window_id));
    if (compositor_ != nullptr && window_id == window_) {
        // The game's surface, where the compositor shows it now.
        rgb_image output;
        std::string why;
        client_area area;
        if (capture_window(server_->connection(), std::stoul(window_), output, why)) {
            area = find_client(output);
        }
        // find_client gives a place within the output, so the output's own position is added. The
        // result counts as viewable only if the output is and the surface was found in it.
        at = window_geometry{at.x + area.x, at.y + area.y, area.width, area.height, at.viewable && area.found};
    }
    return at;
}

window_geometry window_test::screen_size()
{
    Display* connection = server_->connection();
    return connection == nullptr ? window_geometry{} : geometry_of(connection, XDefaultRootWindow(connection));
}

frame_picture window_test::picture()
{
    rgb_image image;
    std::string why;
    // A failed capture does not fail the test: it gives a picture that is not whole, and
    // wait_for_picture simply takes another.
    if (!capture_window(server_->connection(), std::stoul(window_), image, why)) {
        image = rgb_image{}; // read as a frame with not one standard colour anywhere
    } else if (compositor_ != nullptr) {
        // Cropped so that scale and borders are worked out from the game's surface and not from
        // the whole output around it.
        image = crop(image, find_client(image));
    }
    return read_frame(image, frame_height_, rows_repeated_);
}

bool window_test::wait_for_picture(const std::function<bool(const frame_picture&)>& check, int timeout_ms)
{
    return poll_until(
        [&] {
            // Stored before the check, so that a failure message can show what was on the screen
            // last.
            last_ = picture();
            return check(last_);
        },
        timeout_ms, 20);
}

void window_test::window_point(int x, int y, int& wx, int& wy)
{
    window_geometry now = geometry(window_);
    int scale = 0, offset_x = 0, offset_y = 0;
    frame_placement(now.width, now.height, scale, offset_x, offset_y, frame_height_, rows_repeated_);
    // Half a scale step moves the point from the block's corner to its middle. At scale 2 with
    // offsets 10 and 30, frame pixel (5, 1) of a 350-line frame with repeated rows gives x = 10 +
    // 10 + 1 = 21 and, its middle picture row being 1, y = 30 + 2 + 1 = 33.
    wx = offset_x + scale * x + scale / 2;
    wy = offset_y + scale * middle_picture_row(y, frame_height_, rows_repeated_) + scale / 2;
}

void window_test::point_at_frame(int x, int y)
{
    int wx = 0, wy = 0;
    window_point(x, y, wx, wy);
    if (compositor_ != nullptr) {
        // The X window is the compositor's output, where the game's surface
        // lies somewhere.
        window_geometry surface = geometry(window_);
        // Asked of the X server directly, since geometry(window_) gives the surface here. Both
        // positions are on the same screen, so their difference is the surface's place in the
        // output, which is what mousemove --window counts from.
        window_geometry output = geometry_of(server_->connection(), std::stoul(window_));
        wx += surface.x - output.x;
        wy += surface.y - output.y;
    }
    xdotool({"mousemove", "--window", window_, std::to_string(wx), std::to_string(wy)});
}

void window_test::point_at_square(const board_geometry& board, int column, int row, int dx, int dy)
{
    point_at_frame(board.x0(column) + dx, board.y0(row) + dy);
}

void window_test::park_pointer()
{
    // In frame lines, not picture lines: (635, 475) for the tall frame and (635, 345) for the
    // short one, whether or not its rows are repeated.
    point_at_frame(FRAME_WIDTH - 5, frame_height_ - 5);
}

process_end window_test::wait_for_exit(int timeout_ms)
{
    std::optional<process_end> end = game_->wait_for_end(timeout_ms);
    // A timeout gives a default process_end and does not fail the test by itself; the caller has
    // to look at the result.
    return end.value_or(process_end{});
}

void window_test::expect_exit_status(int status, int timeout_ms)
{
    process_end end = wait_for_exit(timeout_ms);
    // The status counts only together with exited, so a matching number alone does not pass.
    EXPECT_TRUE(end.exited && end.status == status)
        << "expected exit status " << status << ", the game " << end.describe() << "; its standard error:\n"
        << game_->standard_error();
}
