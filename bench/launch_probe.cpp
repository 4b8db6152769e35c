// Starts one windowed program and measures it from outside, as a user would
// see it: the time from the fork until its window is mapped and drawn, then
// its CPU use over an idle stretch and its peak resident memory. Used by the
// benchmark script for minehunt and for its peer alike, so both are measured
// the same way.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct options {
    double idle_seconds = 0;   // 0: no idle measurement
    double settle_seconds = 1; // after the first frame, before the idle stretch
    double timeout_seconds = 10;
    double poll_micros = 100; // pause between two looks at the screen
    int min_colours = 3;      // distinct colours the window's middle row must show
    const char* dump_path = nullptr;
    std::vector<char*> command;
};

double now_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void pause_micros(double micros)
{
    long nanos = static_cast<long>(micros * 1000.0);
    timespec delay{nanos / 1000000000L, nanos % 1000000000L};
    nanosleep(&delay, nullptr);
}

// Windows come and go while we look; a request about one that has just gone
// is not an error worth stopping for.
int ignore_x_errors(Display*, XErrorEvent*)
{
    return 0;
}

long window_pid(Display* display, Window window, Atom pid_atom)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
        if (type == XA_CARDINAL && format == 32 && items == 1) {
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        }
        XFree(data);
    }
    return pid;
}

// Mapped top-level windows of a useful size. With no window manager running,
// top-level windows are the root's children. Before a start there must be
// none: a new window shows what lies under it until it draws itself, and
// another program's picture there would pass for the first frame.
int mapped_windows(Display* display)
{
    Window root_return = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count) == 0) {
        return 0;
    }
    int mapped = 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
            attributes.width >= 64 && attributes.height >= 64) {
            mapped++;
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return mapped;
}

// The program's mapped top-level window of a useful size, or None.
Window find_window(Display* display, pid_t pid, Atom pid_atom, int& width, int& height)
{
    Window root_return = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count) == 0) {
        return None;
    }
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0) {
            continue;
        }
        if (attributes.map_state != IsViewable || attributes.width < 64 || attributes.height < 64) {
            continue;
        }
        if (window_pid(display, children[i], pid_atom) == pid) {
            found = children[i];
            width = attributes.width;
            height = attributes.height;
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Distinct pixel values along the window's middle row: a window just mapped
// shows its one background colour, a drawn game board several.
int middle_row_colours(Display* display, Window window, int width, int height)
{
    XImage* image = XGetImage(display, window, 0, height / 2, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return 0;
    }
    std::set<unsigned long> seen;
    for (int x = 0; x < width && seen.size() < 16; ++x) {
        seen.insert(XGetPixel(image, x, 0));
    }
    XDestroyImage(image);
    return static_cast<int>(seen.size());
}

// The whole window as a binary PPM, to check by eye what counted as drawn.
void dump_window(Display* display, Window window, int width, int height, const char* path)
{
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        return;
    }
    FILE* out = std::fopen(path, "wb");
    if (out != nullptr) {
        std::fprintf(out, "P6\n%d %d\n255\n", width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned long pixel = XGetPixel(image, x, y);
                unsigned char rgb[3] = {static_cast<unsigned char>((pixel & image->red_mask) >> 16),
                                        static_cast<unsigned char>((pixel & image->green_mask) >> 8),
                                        static_cast<unsigned char>(pixel & image->blue_mask)};
                std::fwrite(rgb, 1, 3, out);
            }
        }
        std::fclose(out);
    }
    XDestroyImage(image);
}

// utime + stime in clock ticks (fields 14 and 15 of /proc/PID/stat).
long long cpu_ticks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')'); // the command name may hold spaces
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int number = 3; fields >> field; ++number) {
        if (number == 14) {
            utime = std::atoll(field.c_str());
        } else if (number == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}

// The scheduler's own count of the time run, in nanoseconds: the first
// field of /proc/PID/schedstat, far finer than clock ticks.
long long run_nanos(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long nanos = -1;
    in >> nanos;
    return nanos;
}

long status_kb(pid_t pid, const char* key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    size_t key_length = std::strlen(key);
    while (std::getline(in, line)) {
        if (line.compare(0, key_length, key) == 0 && line.size() > key_length && line[key_length] == ':') {
            return std::atol(line.c_str() + key_length + 1);
        }
    }
    return -1;
}

bool parse(int argc, char** argv, options& opts)
{
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) {
            return false;
        }
        const char* value = argv[++i];
        if (arg == "--idle") {
            opts.idle_seconds = std::atof(value);
        } else if (arg == "--settle") {
            opts.settle_seconds = std::atof(value);
        } else if (arg == "--timeout") {
            opts.timeout_seconds = std::atof(value);
        } else if (arg == "--poll-us") {
            opts.poll_micros = std::atof(value);
        } else if (arg == "--colours") {
            opts.min_colours = std::atoi(value);
        } else if (arg == "--dump") {
            opts.dump_path = value;
        } else {
            return false;
        }
    }
    for (; i < argc; ++i) {
        opts.command.push_back(argv[i]);
    }
    opts.command.push_back(nullptr);
    return opts.command.size() > 1;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    double give_up = now_seconds() + 3;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (now_seconds() > give_up) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        pause_micros(1000);
    }
}

} // namespace

int main(int argc, char** argv)
{
    options opts;
    if (!parse(argc, argv, opts)) {
        std::fprintf(stderr,
                     "usage: launch_probe [--idle S] [--settle S] [--timeout S] [--poll-us US] [--colours N]\n"
                     "                    [--dump FILE.ppm] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    // Our own connection is made before the clock starts.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "launch_probe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignore_x_errors);
    Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    if (mapped_windows(display) != 0) {
        std::fprintf(stderr, "launch_probe: the display already shows a window; start on an empty one\n");
        return 1;
    }

    double start = now_seconds();
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("launch_probe: fork");
        return 1;
    }
    if (pid == 0) {
        execvp(opts.command[0], opts.command.data());
        std::perror("launch_probe: exec");
        _exit(127);
    }

    Window window = None;
    int width = 0, height = 0;
    double drawn_at = -1;
    long looks = 0;
    while (now_seconds() - start < opts.timeout_seconds) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "launch_probe: %s ended before drawing a window\n", opts.command[0]);
            return 1;
        }
        ++looks;
        if (window == None) {
            window = find_window(display, pid, pid_atom, width, height);
        }
        if (window != None && middle_row_colours(display, window, width, height) >= opts.min_colours) {
            drawn_at = now_seconds();
            break;
        }
        pause_micros(opts.poll_micros);
    }
    if (drawn_at < 0) {
        std::fprintf(stderr, "launch_probe: no drawn window from %s within %.0f s\n", opts.command[0],
                     opts.timeout_seconds);
        stop(pid);
        return 1;
    }
    long long nanos_at_first_frame = run_nanos(pid);
    if (opts.dump_path != nullptr) {
        dump_window(display, window, width, height, opts.dump_path);
    }
    std::printf("first_frame_ms=%.2f start_run_ms=%.2f looks=%ld window=%dx%d started_us=%.1f",
                (drawn_at - start) * 1000.0, static_cast<double>(nanos_at_first_frame) / 1e6, looks, width, height,
                start * 1e6);

    if (opts.idle_seconds > 0) {
        pause_micros(opts.settle_seconds * 1e6);
        long long ticks_before = cpu_ticks(pid);
        long long nanos_before = run_nanos(pid);
        double idle_start = now_seconds();
        pause_micros(opts.idle_seconds * 1e6);
        long long ticks_after = cpu_ticks(pid);
        long long nanos_after = run_nanos(pid);
        double idle_time = now_seconds() - idle_start;
        double ticks_per_second = static_cast<double>(sysconf(_SC_CLK_TCK));
        double percent = static_cast<double>(ticks_after - ticks_before) / ticks_per_second / idle_time * 100.0;
        double micros_per_second = static_cast<double>(nanos_after - nanos_before) / 1000.0 / idle_time;
        std::printf(" idle_cpu_pct=%.1f idle_ticks=%lld idle_run_us_per_s=%.1f", percent, ticks_after - ticks_before,
                    micros_per_second);
    }
    std::printf(" vm_hwm_kb=%ld\n", status_kb(pid, "VmHWM"));
    std::fflush(stdout);
    stop(pid);
    XCloseDisplay(display);
    return 0;
}
