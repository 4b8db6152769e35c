// Ending signals end the game with status 0, as Esc does, within a second
// whatever it is blocked in: an X server that has stopped answering, while
// the game plays or while it is still connecting; and files named by the
// environment that never open (a FIFO) or never end (/dev/urandom) must
// neither hang the game nor keep a signal from ending it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "window_fixture.h"

namespace {

class signal_test : public window_test {
protected:
    // Sends the signal and expects the game to end with status 0 within a
    // second.
    void expect_ended_within_a_second(int signal, const char* name)
    {
        auto sent = std::chrono::steady_clock::now();
        game().send_signal(signal);
        std::optional<process_end> end = game().wait_for_end(3000);
        double took = milliseconds_since(sent);
        ASSERT_TRUE(end.has_value()) << name << " did not end the game within 3 s";
        EXPECT_TRUE(end->exited && end->status == 0) << "after " << name << " the game " << end->describe();
        EXPECT_LT(took, 1000) << name << " took " << took << " ms to end the game";
        RecordProperty("milliseconds", static_cast<int>(took));
    }
};

// ---- An X server that does not answer -----------------------------------

struct stopped_case {
    const char* name;
    int signal;
    bool connecting; // stopped before the game starts, so it hangs connecting
};

class WindowStoppedServer : public signal_test, public ::testing::WithParamInterface<stopped_case> {};

TEST_P(WindowStoppedServer, SignalEndsTheGameWithinASecond)
{
    if (!plays_on_the_x_server()) {
        GTEST_SKIP() << "the game is not a client of the test's X server";
    }
    const stopped_case& c = GetParam();
    if (c.connecting) {
        server().pause(true);
        launch({"5", "5", "-1"});
        // Once its connection is open, the game waits for the server's
        // answer, which never comes.
        ASSERT_TRUE(poll_until([&] { return game().ended() || game().holds_a_socket(); }, START_TIMEOUT_MS));
        ASSERT_FALSE(game().ended()) << game().standard_error();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } else {
        ASSERT_NO_FATAL_FAILURE(start({"5", "5", "-1"}));
        ASSERT_TRUE(wait_for_picture(mine_free_game_under_way));
        server().pause(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    expect_ended_within_a_second(c.signal, c.name);
    server().pause(false);
}

INSTANTIATE_TEST_SUITE_P(, WindowStoppedServer,
                         ::testing::Values(stopped_case{"SIGTERM", SIGTERM, false},
                                           stopped_case{"SIGINT", SIGINT, false}, stopped_case{"SIGHUP", SIGHUP, false},
                                           stopped_case{"SIGTERM", SIGTERM, true}, stopped_case{"SIGINT", SIGINT, true},
                                           stopped_case{"SIGHUP", SIGHUP, true}),
                         [](const ::testing::TestParamInfo<stopped_case>& c) {
                             return std::string(c.param.connecting ? "Connecting" : "Playing") + c.param.name;
                         });

// ---- Files named by the environment -------------------------------------

enum class named_file { fifo, endless_device };

struct file_case {
    const char* name;
    const char* variable;
    named_file file;
    bool refused; // the game refuses to start, with the graphics message; else it plays
};

class WindowNamedFiles : public signal_test, public ::testing::WithParamInterface<file_case> {
protected:
    void SetUp() override
    {
        signal_test::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("minehunt-files-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        fifo_ = (folder_ / "fifo").string();
        ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    }
    void TearDown() override
    {
        signal_test::TearDown();
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
    std::string fifo_;
};

TEST_P(WindowNamedFiles, NeitherHangNorKeepASignalFromEndingTheGame)
{
    if (!plays_on_the_x_server()) {
        GTEST_SKIP() << "the game is not a client of the test's X server";
    }
    const file_case& c = GetParam();
    std::string setting = std::string(c.variable) + "=" + (c.file == named_file::fifo ? fifo_ : "/dev/urandom");
    if (c.refused) {
        launch({"5", "5", "-1"}, {setting});
        process_end end = wait_for_exit(START_TIMEOUT_MS);
        EXPECT_TRUE(end.exited && end.status == 98) << setting << ": the game " << end.describe();
        EXPECT_EQ(game().standard_error(),
                  "\n\rGraphics System Error: graphics cannot start (the X authority file is a FIFO or a device)\n");
        EXPECT_EQ(game().standard_output(), "");
        return;
    }
    ASSERT_NO_FATAL_FAILURE(start({"5", "5", "-1"}, {setting})) << setting;
    ASSERT_TRUE(wait_for_picture(mine_free_game_under_way));
    expect_ended_within_a_second(SIGTERM, "SIGTERM");
    EXPECT_EQ(game().standard_error(), "");
}

INSTANTIATE_TEST_SUITE_P(, WindowNamedFiles,
                         ::testing::Values(file_case{"AuthorityFileAFifo", "XAUTHORITY", named_file::fifo, true},
                                           file_case{"AuthorityFileEndless", "XAUTHORITY", named_file::endless_device,
                                                     true},
                                           file_case{"ComposeFileAFifo", "XCOMPOSEFILE", named_file::fifo, false},
                                           file_case{"TraceFileAFifo", "MINEHUNT_TRACE", named_file::fifo, false}),
                         [](const ::testing::TestParamInfo<file_case>& c) { return std::string(c.param.name); });

} // namespace
