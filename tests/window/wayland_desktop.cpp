// Starting weston in the test's X server or headless, photographing the
// headless one, and finding a client's surface in a photograph of either.
#include "wayland_desktop.h"

#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/png_reading.h"
#include "window_screen.h"

#ifndef WAYLAND_HEADLESS_SEAT_MODULE
// Keeps this file compiling when the build passes no module path; the headless constructor then
// reports a failure instead of starting weston.
#define WAYLAND_HEADLESS_SEAT_MODULE ""
#endif

namespace {

// weston.ini's background colour; no colour of the game's palette.
constexpr uint32_t BACKGROUND = 0x204060;

// A row or column of the surface has more pixels unlike the background
// than the compositor's pointer could cover.
constexpr int SURFACE_PIXELS = 64;

// Makes a fresh folder and hands it to the caller, who must remove it: the destructor does so for
// prepare()'s two, photograph() for its own. An empty string means it could not be made.
std::string temporary_directory(const char* stem)
{
    // Not const, because mkdtemp writes the chosen name over the six X's in place.
    std::string path = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (mkdtemp(path.data()) == nullptr) {
        return "";
    }
    chmod(path.c_str(), 0700); // the runtime directory must be the user's alone
    return path;
}

// The three corners but the top left, where weston's own pointer may rest,
// in the background's colour.
bool background_drawn(const rgb_image& output, int width, int height)
{
    // The size is compared first, so the corners are read only from an image known to hold them.
    // For 1280 x 1024 they are (1279, 0), (0, 1023) and (1279, 1023).
    return output.width == width && output.height == height && output.at(width - 1, 0) == BACKGROUND &&
           output.at(0, height - 1) == BACKGROUND && output.at(width - 1, height - 1) == BACKGROUND;
}

} // namespace

wayland_compositor::wayland_compositor(const std::string& display, int width, int height)
    : socket_("minehunt-wayland-0")
{
    if (!prepare()) {
        return;
    }
    weston_ = std::make_unique<game_process>(
        "/usr/bin/weston",
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + socket_,
                                 "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                                 "--config=" WAYLAND_COMPOSITOR_CONFIG},
        display, -1, std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_directory_});
    // Its output window first, then its background drawn over all of it.
    bool ready = poll_until(
        [&] {
            // A dead weston ends the wait at once instead of using up the timeout; the check after
            // the poll tells this from a drawn background.
            if (weston_->ended()) {
                return true;
            }
            if (output_window_.empty()) {
                std::istringstream ids(
                    run_x_program(display, {"xdotool", "search", "--class", "^Weston Compositor$"}).out);
                // With no window yet, nothing is extracted and the id stays empty, so the next
                // round searches again. Once it is set, later rounds go on to the capture.
                ids >> output_window_;
                return false;
            }
            Display* connection = XOpenDisplay(display.c_str());
            rgb_image image;
            std::string why;
            bool drawn = connection != nullptr && capture_window(connection, std::stoul(output_window_), image, why) &&
                         background_drawn(image, width, height);
            if (connection != nullptr) {
                XCloseDisplay(connection);
            }
            return drawn;
        },
        20000, 50);
    // weston's X11 backend moves its pointer by how far the X pointer moved,
    // from where the X pointer last entered its window, and stops it at the
    // output's edges: until the two meet, they may point at different
    // places. Driven into opposite corners they meet.
    if (ready && !weston_->ended()) {
        // Say the X pointer is at x = 100 and weston's at 130. The move to 0 leaves weston's at
        // 30, the move to 1279 stops it at the right edge where the X pointer now is, and the move
        // back brings both to 0. Had weston's been at 70, the first move would already have joined
        // them.
        for (const std::string& corner :
             {std::string("0 0"), std::to_string(width - 1) + " " + std::to_string(height - 1), std::string("0 0")}) {
            std::istringstream at(corner);
            std::string x, y;
            at >> x >> y;
            run_x_program(display, {"xdotool", "mousemove", x, y});
        }
    }
    if (!ready || weston_->ended()) {
        failure_ = (output_window_.empty() ? "weston showed no output window: " : "weston drew no background: ") +
                   weston_->standard_error();
        // A failed start offers no window id; weston itself, if still alive, is stopped by the
        // destructor.
        output_window_.clear();
        return;
    }
    running_ = true;
}

// headless_ has to be set before the body runs, because the wait below calls photograph(), which
// refuses when it is false.
wayland_compositor::wayland_compositor(int width, int height) : socket_("minehunt-headless-0"), headless_(true)
{
    if (!prepare()) {
        return;
    }
    if (std::string(WAYLAND_HEADLESS_SEAT_MODULE).empty()) {
        failure_ = "the headless seat module was not built (libweston-10-dev: run scripts/setup.sh test)";
        return;
    }
    // Checked up front because readiness is seen through screenshots: without the program the wait
    // below could end only by timeout or by weston's own end.
    if (access("/usr/bin/weston-screenshooter", X_OK) != 0) {
        failure_ = "/usr/bin/weston-screenshooter is missing: run scripts/setup.sh test";
        return;
    }
    // --debug lets a client other than the shell take screenshots.
    weston_ = std::make_unique<game_process>(
        "/usr/bin/weston",
        std::vector<std::string>{"weston", "--backend=headless-backend.so", "--use-pixman",
                                 "--modules=" WAYLAND_HEADLESS_SEAT_MODULE, "--debug", "--socket=" + socket_,
                                 "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                                 "--config=" WAYLAND_COMPOSITOR_CONFIG},
        "", -1, std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_directory_});
    // Declared outside the poll so that the reason from the last attempt can go into the failure
    // message.
    std::string why;
    bool ready = poll_until(
        [&] {
            rgb_image image;
            return weston_->ended() || (photograph(image, why) && background_drawn(image, width, height));
        },
        20000, 50);
    if (!ready || weston_->ended()) {
        failure_ = "headless weston drew no background (" + why + "): " + weston_->standard_error();
        return;
    }
    running_ = true;
}

// Sets failure_ itself, so the constructors just return when it fails. A folder made before a
// later check fails is still removed, since the constructor returns normally and the destructor
// runs.
bool wayland_compositor::prepare()
{
    runtime_directory_ = temporary_directory("minehunt-wayland");
    no_plugins_ = temporary_directory("minehunt-no-decorations");
    if (runtime_directory_.empty() || no_plugins_.empty()) {
        failure_ = "no temporary directory for the compositor";
        return false;
    }
    if (access("/usr/bin/weston", X_OK) != 0) {
        failure_ = "/usr/bin/weston is missing: run scripts/setup.sh test";
        return false;
    }
    return true;
}

wayland_compositor::~wayland_compositor()
{
    if (weston_ != nullptr && !weston_->ended()) {
        pause(false); // a stopped weston cannot act on SIGTERM
        weston_->send_signal(SIGTERM);
        weston_->wait_for_end(5000);
    }
    // weston goes before the folders, since its socket lives in the runtime directory.
    weston_.reset();
    std::error_code ignored;
    for (const std::string& path : {runtime_directory_, no_plugins_}) {
        if (!path.empty()) {
            std::filesystem::remove_all(path, ignored);
        }
    }
}

bool wayland_compositor::photograph(rgb_image& image, std::string& why) const
{
    if (!headless_ || weston_ == nullptr) {
        why = "only the headless compositor is photographed through weston";
        return false;
    }
    // The screenshooter writes its picture into the folder it runs in, under
    // a name of the time.
    std::string folder = temporary_directory("minehunt-screenshot");
    if (folder.empty()) {
        why = "no temporary directory for the screenshot";
        return false;
    }
    // The folder travels as the shell's $0, so no character in its path needs escaping. With exec
    // the screenshooter replaces the shell, and the time limit falls on it directly.
    process_result shot =
        run_process("/bin/sh", {"sh", "-c", "cd \"$0\" && exec /usr/bin/weston-screenshooter", folder},
                    {"DISPLAY=", "WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_directory_}, 10000);
    bool read = false;
    // Set before the search, so this reason stands when the folder holds no .png file.
    why = "the screenshooter wrote no picture: " + shot.err;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".png") {
            read = read_png_file(entry.path().string(), image, why);
        }
    }
    std::filesystem::remove_all(folder, error);
    return read;
}

// Waits for the end as well, so the caller normally finds weston gone on return. SIGKILL also ends
// a weston stopped by pause(true).
void wayland_compositor::kill_now()
{
    if (weston_ != nullptr && !weston_->ended()) {
        weston_->send_signal(SIGKILL);
        weston_->wait_for_end(5000);
    }
}

// Letting a weston go on that was not stopped does no harm, so callers may undo a pause
// unconditionally. After weston's end this does nothing.
void wayland_compositor::pause(bool paused)
{
    if (weston_ != nullptr && !weston_->ended()) {
        weston_->send_signal(paused ? SIGSTOP : SIGCONT);
    }
}

// These entries name folders that the destructor removes, so a client should be ended before the
// compositor object is.
std::vector<std::string> wayland_compositor::client_environment() const
{
    return {"DISPLAY=", "WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_directory_,
            "SDL_VIDEODRIVER=wayland", "LIBDECOR_PLUGIN_DIR=" + no_plugins_};
}

// Counts the unlike pixels of each row and column, then takes the outermost ones that pass the
// threshold. A 640 x 480 surface at (100, 50) gives rows 50 to 529 and columns 100 to 739. A
// surface 64 pixels or less in either direction is not found.
client_area find_client(const rgb_image& output)
{
    client_area area;
    std::vector<int> rows(static_cast<size_t>(output.height)), columns(static_cast<size_t>(output.width));
    for (int y = 0; y < output.height; y++) {
        for (int x = 0; x < output.width; x++) {
            if (output.at(x, y) != BACKGROUND) {
                rows[static_cast<size_t>(y)]++;
                columns[static_cast<size_t>(x)]++;
            }
        }
    }
    auto span = [](const std::vector<int>& counts, int& first, int& last) {
        first = -1;
        last = -1;
        for (int i = 0; i < static_cast<int>(counts.size()); i++) {
            if (counts[static_cast<size_t>(i)] > SURFACE_PIXELS) {
                // first keeps the earliest index while last moves on, so lines below the threshold
                // inside the surface do not split it.
                first = first < 0 ? i : first;
                last = i;
            }
        }
        return first >= 0;
    };
    int top = 0, bottom = 0, left = 0, right = 0;
    if (span(rows, top, bottom) && span(columns, left, right)) {
        // Both ends are inclusive, hence the + 1: columns 100 to 739 are 640 wide.
        area = client_area{true, left, top, right - left + 1, bottom - top + 1};
    }
    return area;
}

// Does no clipping: the area must lie inside the image, as one from find_client on the same image
// does. An area not found gives a default-made image.
rgb_image crop(const rgb_image& image, const client_area& area)
{
    rgb_image part;
    if (!area.found) {
        return part;
    }
    part.width = area.width;
    part.height = area.height;
    part.pixels.reserve(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
    // Row by row from the top, left to right, matching the width and height set above.
    for (int y = area.y; y < area.y + area.height; y++) {
        for (int x = area.x; x < area.x + area.width; x++) {
            part.pixels.push_back(image.at(x, y));
        }
    }
    return part;
}
