// Running programs from a test as processes of their own: started with fork
// and exec, their output channels where the test wants them, waited for by
// their own pid only (never any child, such as the test's X server), and
// killed when their owner goes or the test process dies. A fork or pipe
// that fails is a test failure.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct process_end {
    bool exited = false; // exit() or return from main
    int status = -1;     // its exit status
    int signal = 0;      // the signal that ended it otherwise
    std::string describe() const;
};

// How a child starts.
struct process_start {
    std::string path;                     // a path, or a name looked up on PATH
    std::vector<std::string> args;        // args[0] is the name it sees
    std::vector<std::string> environment; // "NAME=value" entries; "NAME=" unsets NAME
    int out_fd = -1, err_fd = -1;         // its standard output and error; -1 for /dev/null
    int keep_fd = -1;                     // one more descriptor it inherits, or -1
    int closed_fd = -1;                   // a standard stream (0, 1 or 2) it starts without, or -1
};

// One started child. Its standard input is /dev/null; if it cannot be run,
// it ends with status 127 and says why on its standard error.
class child_process {
public:
    explicit child_process(const process_start& how);
    ~child_process(); // kills it with SIGKILL and reaps it if it still runs
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Whether it has ended (or never started); reaps it if so.
    bool ended();
    // Waits up to timeout_ms for it to end; how it ended, if it did.
    std::optional<process_end> wait_for_end(int timeout_ms);
    void send_signal(int signal);
    // Sends signal, waits up to grace_ms, then kills it with SIGKILL.
    void stop(int signal, int grace_ms);

private:
    pid_t pid_ = -1;
    std::optional<process_end> end_;
};

struct process_result {
    int status = -1;     // exit status, or -1 when it did not exit normally
    int signal = 0;      // the signal that ended it, if one did
    bool timed_out = false;
    std::string out;     // standard output
    std::string err;     // standard error
};

// Runs path with args to its end or for timeout_ms at most (then SIGKILL),
// its two output channels captured apart.
process_result run_process(const std::string& path, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment = {}, int timeout_ms = 20000);

// Wall-clock milliseconds from start to now.
inline double milliseconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Calls done() until it holds or timeout_ms has passed; true if it held.
template <class Condition> bool poll_until(Condition&& done, int timeout_ms, int interval_ms = 20)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(interval_ms));
    }
}
