// The real game in a window of its own X server: a private Xvfb for each
// test with the test's own Xlib connection to it, the game as a child
// process, the X program that drives it, a watcher for windows being mapped,
// and polling with a bound instead of sleeping. Everything started here is killed when its owner goes, and
// dies with the test process if that is killed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"

struct _XDisplay;

// An Xvfb with one screen (1280 x 1024 x 24 unless told otherwise, and
// any further arguments such as "-extension", "MIT-SHM") on a display it
// picks itself (-displayfd), and the test's own Xlib connection to it,
// closed before the server goes so that its going never reaches Xlib's
// fatal error handler.
// Or, made with nested_in, an Xephyr in a window of another server.
struct nested_in {
    std::string host_display; // the server Xephyr shows its screens on
    // One screen of each size ("WIDTHxHEIGHT"), resizable, so that RandR
    // (xrandr -s) resizes it; more than one are joined by Xinerama.
    std::vector<std::string> screens;
};

class xvfb_server {
public:
    explicit xvfb_server(const std::string& screen = "1280x1024x24", const std::vector<std::string>& arguments = {});
    explicit xvfb_server(const nested_in& nested);
    ~xvfb_server();
    xvfb_server(const xvfb_server&) = delete;
    xvfb_server& operator=(const xvfb_server&) = delete;

    bool running() const { return process_ != nullptr; }
    const std::string& display() const { return display_; } // ":N"
    _XDisplay* connection() const { return connection_; }
    const std::string& failure() const { return failure_; }
    // Ends the server at once with SIGKILL, as a crashed server would go.
    void kill_now();
    // Stops the server (SIGSTOP), so that it answers nobody, or lets it go on.
    void pause(bool paused);

private:
    void start(const std::vector<std::string>& args, const std::vector<std::string>& environment, int ready[2]);
    void stop(bool at_once);
    std::unique_ptr<child_process> process_;
    std::string display_;
    _XDisplay* connection_ = nullptr;
    std::string failure_;
};

// The game started with these arguments (args[0] is the name it sees) on
// that display; its two output channels go to files read back on demand,
// unless it is to start with one of its standard streams closed. Its
// environment is the test's, with the display and driver settings below,
// no choice of screen, and then the given "NAME=value" entries.
class game_process {
public:
    game_process(const std::string& binary, const std::vector<std::string>& args, const std::string& display,
                 int closed_fd = -1, const std::vector<std::string>& environment = {});
    ~game_process();
    game_process(const game_process&) = delete;
    game_process& operator=(const game_process&) = delete;

    // Whether it has ended (or never started); reaps it if so.
    bool ended() { return process_ == nullptr || process_->ended(); }
    pid_t pid() const { return process_ == nullptr ? -1 : process_->pid(); }
    // Whether it holds a socket open (its display connection, once made).
    bool holds_a_socket() const;
    // Waits up to timeout_ms for it to end.
    std::optional<process_end> wait_for_end(int timeout_ms);
    void send_signal(int signal);
    std::string standard_output() const;
    std::string standard_error() const;
    // A sanitizer's report in its standard error, or "" if none.
    std::string sanitizer_report() const;

private:
    std::unique_ptr<child_process> process_;
    std::string out_path_, err_path_;
};

// An X program (xdotool) run against a display.
struct program_output {
    int status = -1;
    std::string out, err;
};
program_output run_x_program(const std::string& display, const std::vector<std::string>& args, int timeout_ms = 10000);

// Top-level windows mapped on a display since the watcher started, seen
// through the root window's structure events.
class map_watcher {
public:
    explicit map_watcher(const std::string& display);
    ~map_watcher();
    map_watcher(const map_watcher&) = delete;
    map_watcher& operator=(const map_watcher&) = delete;

    bool watching() const { return connection_ != nullptr; }
    // Ids of the windows mapped so far (a window mapped twice is listed twice).
    std::vector<unsigned long> mapped();

private:
    void* connection_ = nullptr;
    std::vector<unsigned long> mapped_;
};
