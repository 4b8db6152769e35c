// Starting, watching and ending the processes of a window test: the X
// server, the game and the X programs, and the one Xlib connection that
// watches for windows being mapped.
#include "window_processes.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/process.h"

namespace {

// In a freshly forked child: die with the test process, even if it is
// killed before it can end what it started.
void die_with_parent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(127); // the parent is gone already
    }
}

void to_null(int fd)
{
    int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
        dup2(null_fd, fd);
        close(null_fd);
    }
}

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

// Waits for pid to end, up to timeout_ms; fills end if it did.
bool reap(pid_t pid, int timeout_ms, process_end& end)
{
    bool done = poll_until(
        [&] {
            int wait_status = 0;
            pid_t got = waitpid(pid, &wait_status, WNOHANG);
            if (got != pid) {
                return got < 0 && errno == ECHILD; // nothing left to wait for
            }
            if (WIFEXITED(wait_status)) {
                end.exited = true;
                end.status = WEXITSTATUS(wait_status);
            } else if (WIFSIGNALED(wait_status)) {
                end.signal = WTERMSIG(wait_status);
            }
            return true;
        },
        timeout_ms, 5);
    return done;
}

// The path of an executable found on PATH, or "" if there is none.
std::string find_on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

} // namespace

std::string process_end::describe() const
{
    if (exited) {
        return "exited with status " + std::to_string(status);
    }
    if (signal != 0) {
        return "ended by signal " + std::to_string(signal);
    }
    return "did not end";
}

xvfb_server::xvfb_server()
{
    int ready[2];
    if (pipe(ready) != 0) {
        failure_ = "no pipe for -displayfd";
        return;
    }
    pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        die_with_parent(parent);
        close(ready[0]);
        to_null(0);
        to_null(1);
        to_null(2);
        std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-noreset", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    if (child < 0) {
        close(ready[0]);
        failure_ = "cannot fork for Xvfb";
        return;
    }
    pid_ = child;
    // Xvfb writes the display number once it accepts connections.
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
        failure_ = "Xvfb did not report a display (is the xvfb package installed?)";
        stop(true);
        return;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    XSetErrorHandler(ignore_x_errors);
    connection_ = XOpenDisplay(display_.c_str());
    if (connection_ == nullptr) {
        failure_ = "cannot connect to the Xvfb on " + display_;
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

void xvfb_server::stop(bool at_once)
{
    if (connection_ != nullptr) {
        XCloseDisplay(connection_);
        connection_ = nullptr;
    }
    if (pid_ <= 0) {
        return;
    }
    process_end end;
    if (at_once) {
        kill(pid_, SIGKILL);
        reap(pid_, 5000, end);
    } else {
        kill(pid_, SIGTERM);
        if (!reap(pid_, 5000, end)) {
            kill(pid_, SIGKILL);
            reap(pid_, 5000, end);
        }
    }
    pid_ = -1;
}

game_process::game_process(const std::string& binary, const std::vector<std::string>& args, const std::string& display)
    : out_path_(make_temporary_file()), err_path_(make_temporary_file())
{
    pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        die_with_parent(parent);
        to_null(0);
        int out = open(out_path_.c_str(), O_WRONLY | O_TRUNC);
        int err = open(err_path_.c_str(), O_WRONLY | O_TRUNC);
        if (out < 0 || err < 0) {
            _exit(126);
        }
        dup2(out, 1);
        dup2(err, 2);
        close(out);
        close(err);
        setenv("DISPLAY", display.c_str(), 1);
        // The game picks its own video driver when nothing says otherwise,
        // as it does on a desktop without Wayland.
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("SDL_VIDEODRIVER");
        // The sanitizer build leaks inside libdbus at exit (not our code);
        // that leak alone is not reported, and nothing is printed about it.
        setenv("LSAN_OPTIONS", "suppressions=" WINDOW_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    pid_ = child;
}

game_process::~game_process()
{
    if (!ended()) {
        kill(pid_, SIGKILL);
        process_end end;
        reap(pid_, 5000, end);
    }
    std::remove(out_path_.c_str());
    std::remove(err_path_.c_str());
}

bool game_process::ended()
{
    if (pid_ <= 0) {
        return true;
    }
    if (!end_) {
        process_end end;
        if (reap(pid_, 0, end)) {
            end_ = end;
        }
    }
    return end_.has_value();
}

std::optional<process_end> game_process::wait_for_end(int timeout_ms)
{
    poll_until([this] { return ended(); }, timeout_ms, 5);
    return end_;
}

void game_process::send_signal(int signal)
{
    if (!ended()) {
        kill(pid_, signal);
    }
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
    std::string path = find_on_path(args.at(0));
    if (path.empty()) {
        result.err = args[0] + " is not on PATH";
        return result;
    }
    process_result run = run_process(path, args, {"DISPLAY=" + display}, timeout_ms);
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
