// Starts one windowed program and measures it from outside, as a user would
// see it: the time from the fork until its window first shows a drawn
// picture and until it shows its complete first picture, its CPU use and
// wakeups over an idle stretch and under pointer motion, the time from a
// button release to the answer on screen (with the pointer still, and
// while it moves), and its peak resident memory. The pointer moves through
// XTest, as a mouse moves it: the server makes the same events, raw motion
// included. Used by the benchmark script for minehunt, its peers and the
// bare windows alike, so all are measured the same way.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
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
    double complete_seconds = 0; // watch this long after the first drawn picture
    std::vector<int> motion_rates; // pointer motion at these rates (events a second)
    double motion_seconds = 2;
    bool click = false; // press and release at the window's centre
    std::vector<int> motion_click_rates; // the same while the pointer moves at these rates
    int motion_click_row = 127;          // the picture row watched then (see below)
    const char* new_game_key = "space";  // what starts the next game before a click under motion
    long server_pid = -1; // the X server, whose CPU is counted too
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


// Run time and voluntary context switches summed over every thread of a
// process. A thread switches out voluntarily when it goes to sleep, so each
// one is a wakeup; a preemption (the other kind) is another program's doing.
struct process_counts {
    long long run_ns = 0;
    long long switches = 0;
    long long preemptions = 0;
};

process_counts counts_of(long pid)
{
    process_counts counts;
    if (pid <= 0) {
        return counts;
    }
    std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) {
        return counts;
    }
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::string task = tasks + entry->d_name;
        std::ifstream sched(task + "/schedstat");
        long long nanos = 0;
        if (sched >> nanos) {
            counts.run_ns += nanos;
        }
        std::ifstream status(task + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                counts.switches += std::atoll(line.c_str() + line.find(':') + 1);
            } else if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                counts.preemptions += std::atoll(line.c_str() + line.find(':') + 1);
            }
        }
    }
    closedir(dir);
    return counts;
}

// Whole-window pictures through shared memory, the cheapest look the server
// offers; reduced to one hash a row.
struct window_camera {
    Display* display = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool ok = false;

    bool open(Display* d, int width, int height)
    {
        display = d;
        int screen = DefaultScreen(d);
        image = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                                nullptr, &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image == nullptr) {
            return false;
        }
        segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height),
                               IPC_CREAT | 0600);
        if (segment.shmid < 0) {
            return false;
        }
        segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = False;
        XShmAttach(d, &segment);
        XSync(d, False);
        shmctl(segment.shmid, IPC_RMID, nullptr);
        ok = true;
        return true;
    }

    bool look(Window window, std::vector<uint64_t>& rows)
    {
        if (!ok || XShmGetImage(display, window, image, 0, 0, AllPlanes) == 0) {
            return false;
        }
        rows.assign(static_cast<size_t>(image->height), 0);
        for (int y = 0; y < image->height; ++y) {
            const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                              static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line);
            uint64_t hash = 1469598103934665603ull;
            size_t bytes = static_cast<size_t>(image->width) * 4;
            for (size_t i = 0; i + 8 <= bytes; i += 8) {
                uint64_t word = 0;
                std::memcpy(&word, row + i, 8);
                hash = (hash ^ word) * 1099511628211ull;
            }
            rows[static_cast<size_t>(y)] = hash;
        }
        return true;
    }
};

// One row of the window, for seeing a change as soon as it is there.
std::vector<unsigned long> window_row(Display* display, Window window, int width, int y)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, 0, y, static_cast<unsigned>(width), 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    pixels.resize(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        pixels[static_cast<size_t>(x)] = XGetPixel(image, x, 0);
    }
    XDestroyImage(image);
    return pixels;
}

void sleep_until(double when)
{
    double left = when - now_seconds();
    if (left > 0) {
        pause_micros(left * 1e6);
    }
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
        } else if (arg == "--complete") {
            opts.complete_seconds = std::atof(value);
        } else if (arg == "--motion") {
            opts.motion_rates.push_back(std::atoi(value));
        } else if (arg == "--motion-seconds") {
            opts.motion_seconds = std::atof(value);
        } else if (arg == "--click") {
            opts.click = std::string(value) == "centre";
        } else if (arg == "--motion-click") {
            opts.motion_click_rates.push_back(std::atoi(value));
        } else if (arg == "--motion-click-row") {
            opts.motion_click_row = std::atoi(value);
        } else if (arg == "--new-game-key") {
            opts.new_game_key = value;
        } else if (arg == "--server-pid") {
            opts.server_pid = std::atol(value);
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

// Moves the pointer to a point of the root window as a mouse does: through
// XTest, so the server makes the events a real device makes, raw motion
// included (a warp makes none).
void move_pointer(Display* display, int root_x, int root_y)
{
    XTestFakeMotionEvent(display, DefaultScreen(display), root_x, root_y, CurrentTime);
}

// Point i of the circle the motion follows: 400 small steps a turn.
void circle_point(int i, int centre_x, int centre_y, int radius, int& x, int& y)
{
    double angle = 6.283185307 * i / 400.0;
    x = centre_x + static_cast<int>(radius * std::cos(angle));
    y = centre_y + static_cast<int>(radius * std::sin(angle));
}

bool pointer_over(Display* display, Window window)
{
    Window root = None, child = None;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x, &y, &mask);
    return child == window;
}

void press_key(Display* display, const char* name)
{
    KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name));
    if (code == 0) {
        return;
    }
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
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
                     "                    [--dump FILE.ppm] [--complete S] [--motion HZ]... [--motion-seconds S]\n"
                     "                    [--click centre] [--motion-click HZ]... [--motion-click-row ROW]\n"
                     "                    [--new-game-key KEYSYM] [--server-pid PID] -- PROGRAM [ARGS...]\n");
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

    // The pointer waits outside every window, at the screen's bottom right
    // corner, where no program here opens its window: a window that opens
    // under the pointer (where the last run left it) gets an enter and
    // motion events at its start that no other start has. The keyboard
    // goes back to the server's own starting state, following the pointer:
    // a program that took the focus leaves it nowhere when it ends.
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    int screen = DefaultScreen(display);
    move_pointer(display, DisplayWidth(display, screen) - 1, DisplayHeight(display, screen) - 1);
    XSync(display, False);
    pause_micros(50000);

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

    if (opts.complete_seconds > 0) {
        // Looks at the whole window until the time is up. The complete
        // picture is the last one; rows that still change from half a
        // second after the first drawn picture on (a clock), and the rest
        // of their line of text, do not count.
        // The first look equal to it on every other row is when the
        // complete picture was there.
        window_camera camera;
        std::vector<std::vector<uint64_t>> looks_rows;
        std::vector<double> looks_at;
        if (camera.open(display, width, height)) {
            std::vector<uint64_t> rows;
            while (now_seconds() - drawn_at < opts.complete_seconds) {
                double at = now_seconds();
                if (camera.look(window, rows)) {
                    looks_rows.push_back(rows);
                    looks_at.push_back(at);
                }
                pause_micros(opts.poll_micros);
            }
        }
        if (!looks_rows.empty()) {
            const std::vector<uint64_t>& last = looks_rows.back();
            std::vector<bool> masked(last.size(), false);
            for (size_t i = 1; i < looks_rows.size(); ++i) {
                if (looks_at[i - 1] - drawn_at >= 0.5) {
                    for (size_t y = 0; y < last.size(); ++y) {
                        masked[y] = masked[y] || looks_rows[i][y] != looks_rows[i - 1][y];
                    }
                }
            }
            // A clock's digits change, its label does not: each run of
            // masked rows (gaps of up to 32 rows joined) is widened by half
            // its height on either side, to the whole line of text.
            std::vector<bool> widened(masked.size(), false);
            for (size_t y = 0; y < masked.size();) {
                if (!masked[y]) {
                    ++y;
                    continue;
                }
                size_t first = y, last_row = y;
                for (size_t next = y + 1; next < masked.size() && next <= last_row + 32; ++next) {
                    if (masked[next]) {
                        last_row = next;
                    }
                }
                size_t half = (last_row - first + 1) / 2 + 1;
                size_t from = first > half ? first - half : 0;
                size_t to = std::min(masked.size() - 1, last_row + half);
                for (size_t row = from; row <= to; ++row) {
                    widened[row] = true;
                }
                y = last_row + 1;
            }
            masked = widened;
            // Complete at the first whole look (taken right after the drawn
            // picture was seen) counts from when it was seen.
            double complete_at = looks_at.back();
            for (size_t i = 0; i < looks_rows.size(); ++i) {
                bool same = true;
                for (size_t y = 0; y < last.size() && same; ++y) {
                    same = masked[y] || looks_rows[i][y] == last[y];
                }
                if (same) {
                    complete_at = i == 0 ? drawn_at : looks_at[i];
                    break;
                }
            }
            size_t masked_rows = 0;
            for (bool m : masked) {
                masked_rows += m ? 1 : 0;
            }
            std::printf(" complete_ms=%.2f complete_looks=%zu masked_rows=%zu", (complete_at - start) * 1000.0,
                        looks_rows.size(), masked_rows);
        }
    }
    std::printf(" pointer_over_window=%d", pointer_over(display, window) ? 1 : 0);

    if (opts.idle_seconds > 0) {
        pause_micros(opts.settle_seconds * 1e6);
        long long ticks_before = cpu_ticks(pid);
        process_counts before = counts_of(pid);
        double idle_start = now_seconds();
        pause_micros(opts.idle_seconds * 1e6);
        long long ticks_after = cpu_ticks(pid);
        process_counts after = counts_of(pid);
        double idle_time = now_seconds() - idle_start;
        double ticks_per_second = static_cast<double>(sysconf(_SC_CLK_TCK));
        double percent = static_cast<double>(ticks_after - ticks_before) / ticks_per_second / idle_time * 100.0;
        double micros_per_second = static_cast<double>(after.run_ns - before.run_ns) / 1000.0 / idle_time;
        std::printf(" idle_cpu_pct=%.1f idle_ticks=%lld idle_run_us_per_s=%.1f idle_wakeups_per_s=%.2f", percent,
                    ticks_after - ticks_before, micros_per_second,
                    static_cast<double>(after.switches - before.switches) / idle_time);
    }

    // Pointer motion over the window's middle, in small steps around a
    // circle, at each rate asked for: the program's run time and wakeups
    // per event, and the X server's run time per event beside them.
    int centre_x = width / 2, centre_y = height / 2;
    int origin_x = 0, origin_y = 0;
    Window child = None;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &origin_x, &origin_y, &child);
    int radius = std::min(width, height) / 5;
    for (int rate : opts.motion_rates) {
        if (rate <= 0) {
            continue;
        }
        int x = 0, y = 0;
        circle_point(0, origin_x + centre_x, origin_y + centre_y, radius, x, y);
        move_pointer(display, x, y);
        XSync(display, False);
        pause_micros(300000);
        int events = static_cast<int>(rate * opts.motion_seconds);
        process_counts before = counts_of(pid);
        process_counts server_before = counts_of(opts.server_pid);
        double begin = now_seconds();
        for (int i = 1; i <= events; ++i) {
            circle_point(i, origin_x + centre_x, origin_y + centre_y, radius, x, y);
            move_pointer(display, x, y);
            XFlush(display);
            sleep_until(begin + i / static_cast<double>(rate));
        }
        XSync(display, False);
        pause_micros(100000); // the last events answered
        process_counts after = counts_of(pid);
        process_counts server_after = counts_of(opts.server_pid);
        std::printf(" motion%d_us_per_event=%.1f motion%d_wakeups_per_event=%.2f motion%d_preemptions_per_event=%.2f"
                    " motion%d_server_us_per_event=%.1f",
                    rate, static_cast<double>(after.run_ns - before.run_ns) / 1000.0 / events, rate,
                    static_cast<double>(after.switches - before.switches) / events, rate,
                    static_cast<double>(after.preemptions - before.preemptions) / events, rate,
                    static_cast<double>(server_after.run_ns - server_before.run_ns) / 1000.0 / events);
    }

    // A press at the window's centre, then the release: the time from
    // sending the release to the row through that point changing.
    if (opts.click) {
        move_pointer(display, origin_x + centre_x, origin_y + centre_y);
        XSync(display, False);
        pause_micros(300000);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        pause_micros(300000);
        std::vector<unsigned long> before = window_row(display, window, width, centre_y);
        double released = now_seconds();
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        double changed_at = -1;
        while (now_seconds() - released < 2) {
            std::vector<unsigned long> row = window_row(display, window, width, centre_y);
            if (!row.empty() && row != before) {
                changed_at = now_seconds();
                break;
            }
        }
        if (changed_at > 0) {
            std::printf(" click_ms=%.3f", (changed_at - released) * 1000.0);
        }
    }

    // The same click while the pointer keeps moving round the circle at
    // each rate: a new game first (a key), then the press and, 0.3 s
    // later, the release wherever the pointer is then, with the motion going
    // on throughout. The row watched is a row of the picture (640 x 480,
    // scaled by the window's whole scale and centred) that the pointer and
    // the square under it never touch: for minehunt's 30 x 28 board, row
    // 127 lies in the sixth row of squares, above the circle. A host that
    // holds a button's effect back behind motion shows it here.
    int scale = std::max(1, std::min(width / 640, height / 480));
    int watched = (height - 480 * scale) / 2 + opts.motion_click_row * scale + scale / 2;
    for (int rate : opts.motion_click_rates) {
        if (rate <= 0 || watched < 0 || watched >= height) {
            continue;
        }
        press_key(display, opts.new_game_key);
        pause_micros(500000);
        int x = 0, y = 0;
        circle_point(0, origin_x + centre_x, origin_y + centre_y, radius, x, y);
        move_pointer(display, x, y);
        XSync(display, False);
        pause_micros(300000);
        double begin = now_seconds();
        double pressed_at = -1, released_at = -1, changed_at = -1;
        std::vector<unsigned long> before;
        for (int i = 1; now_seconds() - begin < 4; ++i) {
            sleep_until(begin + i / static_cast<double>(rate));
            circle_point(i, origin_x + centre_x, origin_y + centre_y, radius, x, y);
            move_pointer(display, x, y);
            XFlush(display);
            double now = now_seconds();
            if (pressed_at < 0 && now - begin >= 0.3) {
                XTestFakeButtonEvent(display, 1, True, CurrentTime);
                XFlush(display);
                pressed_at = now;
            } else if (pressed_at >= 0 && released_at < 0 && now - pressed_at >= 0.3) {
                before = window_row(display, window, width, watched);
                XTestFakeButtonEvent(display, 1, False, CurrentTime);
                XFlush(display);
                released_at = now_seconds();
            }
            // Between two moves the row is read as often as there is time.
            while (released_at >= 0 && changed_at < 0 && now_seconds() < begin + (i + 1) / static_cast<double>(rate)) {
                std::vector<unsigned long> row = window_row(display, window, width, watched);
                if (!row.empty() && row != before) {
                    changed_at = now_seconds();
                }
            }
            if (changed_at >= 0 || (released_at >= 0 && now_seconds() - released_at > 2)) {
                break;
            }
        }
        XSync(display, False);
        if (changed_at > 0) {
            std::printf(" motion%d_click_ms=%.3f", rate, (changed_at - released_at) * 1000.0);
        }
    }
    std::printf(" vm_hwm_kb=%ld\n", status_kb(pid, "VmHWM"));
    std::fflush(stdout);
    stop(pid);
    XCloseDisplay(display);
    return 0;
}
