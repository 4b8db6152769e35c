// Start-up messages and exit statuses of real processes: the program on the
// scripted host for every start-up failure, and the window game itself with
// no display to open (its mouse check fails first). Also the process helper
// the tests run them with: it waits for its own child only, and a fork that
// fails is a test failure.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/process.h"
#include "support/usage_text.h"

namespace {

process_result run_scripted(const std::vector<std::string>& options, const std::vector<std::string>& args)
{
    std::vector<std::string> all = {SCRIPTED_RUN};
    all.insert(all.end(), options.begin(), options.end());
    all.push_back("--");
    all.insert(all.end(), args.begin(), args.end());
    return run_process(SCRIPTED_RUN, all, {"ASAN_OPTIONS=detect_leaks=0"});
}

} // namespace

TEST(StartupProcess, UsageTextOnStandardErrorWithStatusOne)
{
    process_result result = run_scripted({}, {"/usr/games/minehunt", "/?", "5"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, usage_text("/usr/games/minehunt"));
    EXPECT_EQ(result.out, "");
}

TEST(StartupProcess, EachFailureHasItsStatusAndChannel)
{
    struct failure {
        std::vector<std::string> options;
        int status;
        std::string out_prefix, err_prefix;
    };
    for (const failure& f : {
             failure{{"--no-mouse", "--no-adapter"}, 2, "", " ERROR: I can't find a mouse driver\r\n"},
             failure{{"--no-video"}, 98, "", "\n\rGraphics System Error: "},
             failure{{"--no-adapter"}, 98, " Graphics System Error: ", ""},
             failure{{"--no-memory"}, 3, "", "ERROR: Not enought memory"},
         }) {
        process_result result = run_scripted(f.options, {"minehunt", "x"});
        if (f.status == 3) {
            result = run_scripted(f.options, {"minehunt", "4", "4"});
        }
        EXPECT_EQ(result.status, f.status) << f.options[0];
        EXPECT_EQ(result.out.substr(0, f.out_prefix.size()), f.out_prefix);
        EXPECT_EQ(result.err.substr(0, f.err_prefix.size()), f.err_prefix);
        EXPECT_EQ(result.out.empty(), f.out_prefix.empty()) << result.out;
        EXPECT_EQ(result.err.empty(), f.err_prefix.empty()) << result.err;
    }
}

#ifdef MINEHUNT_BINARY
TEST(StartupProcess, WindowGameWithoutADisplayHasNoMouseDriver)
{
    process_result result = run_process(MINEHUNT_BINARY, {"minehunt", "x"},
                                        {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR=",
                                         "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, " ERROR: I can't find a mouse driver\r\n");
    EXPECT_EQ(result.out, "");
}
#endif

namespace {

// A child that has ended and not been reaped: only waiting for its own pid
// takes it away. Its end is awaited and left to be reaped (WNOWAIT), so it
// has ended however long a busy machine takes to run it.
pid_t ended_child()
{
    pid_t child = fork();
    if (child == 0) {
        _exit(7);
    }
    siginfo_t ended{};
    if (child > 0 && waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) != 0) {
        return -1;
    }
    return child;
}

bool still_to_reap(pid_t child)
{
    int wait_status = 0;
    return waitpid(child, &wait_status, WNOHANG) == child && WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 7;
}

} // namespace

TEST(ProcessHelper, RunsAProgramAndReapsOnlyItsOwnChild)
{
    pid_t other = ended_child();
    ASSERT_GT(other, 0);
    process_result result = run_process("sh", {"sh", "-c", "echo out; echo err >&2; exit 4"});
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.out, "out\n");
    EXPECT_EQ(result.err, "err\n");
    EXPECT_TRUE(still_to_reap(other)) << "the helper reaped a child it did not start";
}

TEST(ProcessHelper, AProgramThatCannotRunEndsWithStatus127AndSaysWhy)
{
    process_result result = run_process("minehunt-no-such-program", {"minehunt-no-such-program"});
    EXPECT_EQ(result.status, 127);
    EXPECT_NE(result.err.find("cannot run minehunt-no-such-program"), std::string::npos) << result.err;
}

// In a process of its own, whose user may start no more processes: there
// fork fails. The checks' outcome comes back as its exit status.
TEST(ProcessHelper, AForkThatFailsIsATestFailureAndReapsNoOtherChild)
{
    pid_t tester = fork();
    ASSERT_GE(tester, 0);
    if (tester == 0) {
        pid_t other = ended_child();
        // Root starts processes whatever the limit says; another user does not.
        if (other < 0 || (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))) {
            _exit(10);
        }
        rlimit none{0, 0};
        if (setrlimit(RLIMIT_NPROC, &none) != 0) {
            _exit(11);
        }
        ::testing::TestPartResultArray failures;
        process_result result;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            result = run_process("sh", {"sh", "-c", "exit 0"});
        }
        if (failures.size() != 1 || std::string(failures.GetTestPartResult(0).message()).find("cannot fork") ==
                                        std::string::npos) {
            _exit(12);
        }
        if (result.status != -1) {
            _exit(13);
        }
        _exit(still_to_reap(other) ? 0 : 14);
    }
    int wait_status = 0;
    ASSERT_EQ(waitpid(tester, &wait_status, 0), tester);
    ASSERT_TRUE(WIFEXITED(wait_status));
    // 10, 11: the limit could not be set up; 12: no one test failure saying
    // fork failed; 13: a status from nowhere; 14: another child reaped.
    EXPECT_EQ(WEXITSTATUS(wait_status), 0);
}
