// A Wayland desktop for the SDL host, weston in one of two set-ups. Inside
// the test's own X server: weston on its X11 backend, whose output is one
// window of the X server and whose seat is the server's own pointer and
// keyboard, so xdotool and the X test extension drive Wayland clients
// through it. Or with no display at all: its headless backend, drawing into
// memory, with a seat of the tests' own that no device drives
// (headless_seat.cpp), photographed with weston's screenshooter. Either
// way its pixman renderer, no Xwayland, no panel, a plain background of a
// colour the game never shows (weston.ini). Its clients get no window
// decorations (libdecor finds no plugin), so a client's surface is all that
// differs from the background, and is found there in a photograph of the
// output.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/frame_reading.h"
#include "window_processes.h"

class wayland_compositor {
public:
    // Starts weston on that X display, its output width x height, and waits
    // until it has drawn its background.
    wayland_compositor(const std::string& display, int width, int height);
    // Starts weston headless, its output width x height, and waits until
    // it has drawn its background.
    wayland_compositor(int width, int height);
    ~wayland_compositor(); // stops weston and removes its runtime directory
    wayland_compositor(const wayland_compositor&) = delete;
    wayland_compositor& operator=(const wayland_compositor&) = delete;

    bool running() const { return running_; }
    const std::string& failure() const { return failure_; }
    // What a client's environment needs: the compositor's socket and runtime
    // directory, SDL's Wayland driver, no X display ("DISPLAY=" unsets it).
    std::vector<std::string> client_environment() const;
    // weston's output window on the X server, as xdotool prints ids (the
    // nested compositor's).
    const std::string& output_window() const { return output_window_; }
    // A photograph of the headless compositor's whole output. False, with
    // the reason in why, when the screenshooter fails.
    bool photograph(rgb_image& image, std::string& why) const;
    // Ends weston at once with SIGKILL, as a crashed compositor would go.
    void kill_now();
    // Stops weston (SIGSTOP), so that it answers nobody, or lets it go on.
    void pause(bool paused);

private:
    // The folders and checks both set-ups need first; false on a failure.
    bool prepare();

    std::string runtime_directory_;
    std::string socket_;
    std::string no_plugins_;
    std::unique_ptr<game_process> weston_;
    std::string output_window_;
    bool headless_ = false;
    bool running_ = false;
    std::string failure_;
};

// The one client surface in a photograph of the output: the rows and the
// columns with more than a cursor's worth of pixels unlike the background.
// found is false when there is none.
struct client_area {
    bool found = false;
    int x = 0, y = 0, width = 0, height = 0;
};
client_area find_client(const rgb_image& output);

// That part of a photograph.
rgb_image crop(const rgb_image& image, const client_area& area);
