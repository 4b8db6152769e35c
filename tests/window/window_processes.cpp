// Starting, watching and ending the processes of a window test on the
// shared process helper: the X server and the test's connection to it, the
// game, the X programs, and the Xlib connection that watches for windows
// being mapped.
#include "window_processes.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string read_whole_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string make_temporary_file()
{
    std::string path = (std::filesystem::temp_directory_path() / "minehunt-window-XXXXXX").string();
    int fd = mkstemp(path.data());
    if (fd < 0) {
        return "";
    }
    close(fd);
    return path;
}

// A request the server refuses (a screenshot of a window being unmapped,
// say) shows in its result; Xlib's default handler would end the test.
int ignore_x_errors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

xvfb_server::xvfb_server(const std::string& screen, const std::vector<std::string>& arguments)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        failure_ = "no pipe for -displayfd";
        return;
    }
    std::vector<std::string> args{"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-noreset",
                                  "-nolisten", "tcp"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    start(args, {}, ready);
}

xvfb_server::xvfb_server(const nested_in& nested)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        failure_ = "no pipe for -displayfd";
        return;
    }
    std::vector<std::string> args{"Xephyr", "-displayfd", std::to_string(ready[1]), "-resizeable", "-noreset",
                                  "-nolisten", "tcp"};
    if (nested.screens.size() > 1) {
        args.push_back("+xinerama");
    }
    for (const std::string& screen : nested.screens) {
        args.insert(args.end(), {"-screen", screen});
    }
    start(args, {"DISPLAY=" + nested.host_display}, ready);
}

// Starts the server args[0] names and waits for the display number it
// writes to ready[1] once it accepts connections; then connects to it.
void xvfb_server::start(const std::vector<std::string>& args, const std::vector<std::string>& environment, int ready[2])
{
    const std::string& program = args.front();
    process_start how{program, args, environment, -1, -1, ready[1], -1};
    process_ = std::make_unique<child_process>(how);
    close(ready[1]);
    if (!process_->started()) {
        close(ready[0]);
        process_.reset();
        failure_ = "cannot start " + program;
        return;
    }
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{ready[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[32];
        ssize_t got = read(ready[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        number.append(buffer, static_cast<size_t>(got));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        failure_ = program + " did not report a display (is it installed? scripts/setup.sh test)";
        stop(true);
        return;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    XSetErrorHandler(ignore_x_errors);
    connection_ = XOpenDisplay(display_.c_str());
    if (connection_ == nullptr) {
        failure_ = "cannot connect to the " + program + " on " + display_;
        stop(true);
    }
}

xvfb_server::~xvfb_server()
{
    stop(false);
}

void xvfb_server::kill_now()
{
    stop(true);
}

void xvfb_server::pause(bool paused)
{
    if (process_ != nullptr) {
        process_->send_signal(paused ? SIGSTOP : SIGCONT);
    }
}

void xvfb_server::stop(bool at_once)
{
    pause(false); // a stopped server cannot act on SIGTERM

    if (connection_ != nullptr) {
        XCloseDisplay(connection_);
        connection_ = nullptr;
    }
    if (process_ != nullptr) {
        process_->stop(at_once ? SIGKILL : SIGTERM, 5000);
        process_.reset();
    }
}

game_process::game_process(const std::string& binary, const std::vector<std::string>& args, const std::string& display,
                           int closed_fd, const std::vector<std::string>& environment)
    : out_path_(make_temporary_file()), err_path_(make_temporary_file())
{
    int out = open(out_path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    int err = open(err_path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0 || err < 0) {
        ADD_FAILURE() << "no files for the game's output channels";
    } else {
        std::vector<std::string> settings{
            "DISPLAY=" + display,
            // The game picks its own video driver when nothing says
            // otherwise, as it does on a desktop without Wayland.
            "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "SDL_VIDEODRIVER=",
            // The default screen, whatever the shell running the tests chose.
            "MINEHUNT_SCREEN=",
            // The sanitizer build leaks inside libdbus at exit (not our
            // code); that leak alone is not reported, and nothing is
            // printed about it.
            "LSAN_OPTIONS=suppressions=" WINDOW_LSAN_SUPPRESSIONS ":print_suppressions=0",
            // Mesa's shader cache is off: its writer thread, still running
            // as a game on a GL renderer exits, now and then crashes the
            // leak checker's own tracer; and a test has no business filling
            // the home folder's cache.
            "MESA_SHADER_CACHE_DISABLE=true"};
        settings.insert(settings.end(), environment.begin(), environment.end());
        process_start how{binary, args, settings, out, err, -1, closed_fd};
        process_ = std::make_unique<child_process>(how);
        if (!process_->started()) {
            process_.reset();
        }
    }
    if (out >= 0) {
        close(out);
    }
    if (err >= 0) {
        close(err);
    }
}

game_process::~game_process()
{
    process_.reset(); // killed and reaped if it still runs
    std::remove(out_path_.c_str());
    std::remove(err_path_.c_str());
}

std::optional<process_end> game_process::wait_for_end(int timeout_ms)
{
    return process_ == nullptr ? std::nullopt : process_->wait_for_end(timeout_ms);
}

void game_process::send_signal(int signal)
{
    if (process_ != nullptr) {
        process_->send_signal(signal);
    }
}

bool game_process::holds_a_socket() const
{
    std::error_code error;
    std::string folder = "/proc/" + std::to_string(pid()) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code unread;
        if (std::filesystem::read_symlink(entry.path(), unread).string().rfind("socket:", 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string game_process::standard_output() const
{
    return read_whole_file(out_path_);
}

std::string game_process::standard_error() const
{
    return read_whole_file(err_path_);
}

std::string game_process::sanitizer_report() const
{
    std::string err = standard_error();
    for (const char* sign : {"Sanitizer", "runtime error:"}) {
        size_t at = err.find(sign);
        if (at != std::string::npos) {
            return err.substr(at > 200 ? at - 200 : 0, 2000);
        }
    }
    return "";
}

program_output run_x_program(const std::string& display, const std::vector<std::string>& args, int timeout_ms)
{
    program_output result;
    process_result run = run_process(args.at(0), args, {"DISPLAY=" + display}, timeout_ms);
    result.status = run.timed_out ? -1 : run.status;
    result.out = std::move(run.out);
    result.err = std::move(run.err);
    return result;
}

map_watcher::map_watcher(const std::string& display)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return;
    }
    XSelectInput(connection, DefaultRootWindow(connection), SubstructureNotifyMask);
    XSync(connection, False); // watching from here on
    connection_ = connection;
}

map_watcher::~map_watcher()
{
    if (connection_ != nullptr) {
        XCloseDisplay(static_cast<Display*>(connection_));
    }
}

std::vector<unsigned long> map_watcher::mapped()
{
    auto* connection = static_cast<Display*>(connection_);
    if (connection != nullptr) {
        XSync(connection, False);
        while (XPending(connection) > 0) {
            XEvent event;
            XNextEvent(connection, &event);
            if (event.type == MapNotify) {
                mapped_.push_back(event.xmap.window);
            }
        }
    }
    return mapped_;
}
