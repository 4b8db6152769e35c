// Starting, waiting for and ending a test's child processes, and running a
// program to its end with its output captured through pipes.
#include "support/process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// In the freshly forked child: the test's wishes, then the program.
[[noreturn]] void become(const process_start& how, pid_t parent)
{
    // Die with the test process, even if it is killed before it can end
    // what it started.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after the prctl call; one that died before
    // it shows as a changed parent pid.
    if (getppid() != parent) {
        _exit(127); // the parent is gone already
    }
    int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    // dup2 leaves close-on-exec off on the copy, so a pipe end opened with O_CLOEXEC still reaches
    // the program as 1 or 2.
    dup2(how.out_fd >= 0 ? how.out_fd : null_fd, 1);
    dup2(how.err_fd >= 0 ? how.err_fd : null_fd, 2);
    // If the test process itself lacked a standard stream, open may have returned 0, 1 or 2, which
    // must stay open.
    if (null_fd > 2) {
        close(null_fd);
    }
    // Comes after the dup2 calls, which would otherwise fill the stream again.
    if (how.closed_fd >= 0) {
        close(how.closed_fd);
    }
    if (how.keep_fd >= 0) {
        fcntl(how.keep_fd, F_SETFD, 0); // through the exec
    }
    // Nothing else the test process holds goes through the exec (the test
    // runner leaves its log open there, for one), so a program started under
    // a limit of open files gets all of it.
    long most = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (most > 0 && most < 65536 ? most : 65536); fd++) {
        if (fd != how.keep_fd) {
            // Marked rather than closed, so they vanish only at the exec; numbers that are not
            // open just make fcntl fail.
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    for (const std::string& entry : how.environment) {
        size_t equals = entry.find('=');
        std::string name = entry.substr(0, equals);
        std::string value = equals == std::string::npos ? "" : entry.substr(equals + 1);
        // An entry with no '=' has an empty value too, so it also unsets its name.
        if (value.empty()) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    std::vector<char*> argv;
    for (const std::string& arg : how.args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // Returns only on failure. Descriptor 2 is already redirected, so the reason lands in the
    // caller's captured error output.
    execvp(how.path.c_str(), argv.data());
    std::string why = "cannot run " + how.path + ": " + std::strerror(errno) + "\n";
    ssize_t written = write(2, why.data(), why.size());
    (void)written;
    // _exit skips the exit handlers and the unflushed stdio buffers copied from the test process.
    _exit(127);
}

process_end end_of(int wait_status)
{
    process_end end;
    if (WIFEXITED(wait_status)) {
        end.exited = true;
        end.status = WEXITSTATUS(wait_status);
    } else if (WIFSIGNALED(wait_status)) {
        end.signal = WTERMSIG(wait_status);
    }
    return end;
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

child_process::child_process(const process_start& how)
{
    // Taken before the fork, so the child has the right pid to compare its parent with.
    pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        become(how, parent);
    }
    if (child < 0) {
        ADD_FAILURE() << "cannot fork to run " << how.path << ": " << std::strerror(errno);
        // pid_ stays -1, which makes ended() true and turns waiting and signalling into no-ops.
        return;
    }
    pid_ = child;
}

child_process::~child_process()
{
    if (!ended()) {
        stop(SIGKILL, 5000);
    }
}

bool child_process::ended()
{
    if (pid_ <= 0) {
        return true;
    }
    // The result is kept because a child can be reaped only once; after that its pid may belong to
    // another process.
    if (!end_) {
        int wait_status = 0;
        pid_t got = waitpid(pid_, &wait_status, WNOHANG);
        if (got == pid_) {
            end_ = end_of(wait_status);
        } else if (got < 0 && errno == ECHILD) {
            end_ = process_end{}; // reaped already: nothing is left to wait for
        }
    }
    return end_.has_value();
}

std::optional<process_end> child_process::wait_for_end(int timeout_ms)
{
    // A child that never started counts as ended, so this returns at once, with an empty result.
    poll_until([this] { return ended(); }, timeout_ms, 5);
    return end_;
}

void child_process::send_signal(int signal)
{
    if (!ended()) {
        // ended() has just found it unreaped, and until it is reaped its pid cannot be reused, so
        // the signal cannot reach a stranger.
        kill(pid_, signal);
    }
}

void child_process::stop(int signal, int grace_ms)
{
    send_signal(signal);
    if (!wait_for_end(grace_ms) && signal != SIGKILL) {
        send_signal(SIGKILL);
        wait_for_end(5000);
    }
}

process_result run_process(const std::string& path, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment, int timeout_ms)
{
    process_result result;
    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe to run " << path << ": " << std::strerror(errno);
        return result;
    }
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe to run " << path << ": " << std::strerror(errno);
        close(out_pipe[0]);
        close(out_pipe[1]);
        return result;
    }
    process_start how{path, args, environment, out_pipe[1], err_pipe[1], -1, -1};
    child_process child(how);
    // While the parent held these write ends, the reads below would never see end of file.
    close(out_pipe[1]);
    close(err_pipe[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    int open_count = child.started() ? 2 : 0;
    // Both pipes are drained together, since a child blocked on one full pipe would never finish
    // the other.
    while (open_count > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            result.timed_out = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(left)) < 0) {
            // A signal can interrupt poll; the time left is worked out afresh on the next round.
            continue;
        }
        for (int i = 0; i < 2; i++) {
            // A hang-up still leads to a read, as data may remain in the pipe; only a read of 0 or
            // an error closes it. poll skips entries whose descriptor is -1.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            char buffer[4096];
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                open_count--;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(got));
            }
        }
    }
    for (pollfd& fd : fds) {
        if (fd.fd >= 0) {
            close(fd.fd);
        }
    }
    if (!child.started()) {
        return result;
    }
    // Both channels closed: it is ending, or has shut them and goes on,
    // which only the time limit ends.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    std::optional<process_end> end;
    if (!result.timed_out) {
        // Even with no time left, a wait of 0 checks once, so a child that has just ended is not
        // taken for a timeout.
        end = child.wait_for_end(std::max(0, static_cast<int>(left.count())));
    }
    if (!end) {
        result.timed_out = true;
        child.stop(SIGKILL, 5000);
        // stop() has normally reaped it already, so this just fetches the stored end.
        end = child.wait_for_end(0);
    }
    // After a timeout status stays -1, even if the child managed to exit by itself before the
    // kill.
    if (end && end->exited && !result.timed_out) {
        result.status = end->status;
    } else if (end) {
        result.signal = end->signal;
    }
    return result;
}
