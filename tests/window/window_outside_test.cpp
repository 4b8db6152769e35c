// What happens to the running game from outside it: its window destroyed
// by another client, which ends the game as a lost display does (while it
// plays) or leaves the ending it was already on (a signal) as it was; and
// the shared-memory segment the X11 host hands its X server, which must
// never outlive the game however the game ends (killed, its server gone, a
// signal's watchdog) at the moment the server does not hold it yet.
#include <gtest/gtest.h>
#include <sys/shm.h>
#include <sys/types.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "window_fixture.h"

namespace {

const std::string LOST_MESSAGE = "minehunt: the connection to the display was lost\n";

// ---- The window destroyed by another client ------------------------------

struct destroyed_case {
    const char* name;
    std::vector<std::string> args;
    bool (*ready)(const frame_picture&);
    bool signalled_first; // SIGTERM reached the game before it could read of the destruction
};

class WindowDestroyed : public window_test, public ::testing::WithParamInterface<destroyed_case> {};

TEST_P(WindowDestroyed, EndsTheGameAtOnceAsALostDisplayDoes)
{
    if (!plays_on_the_x_server()) {
        GTEST_SKIP() << "the game is not a client of the test's X server";
    }
    const destroyed_case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.args));
    ASSERT_TRUE(wait_for_picture(c.ready));
    if (c.signalled_first) {
        // Stopped, the game reads nothing while its window goes; the signal
        // is the first thing it hears of once it goes on.
        game().send_signal(SIGSTOP);
    }
    xdotool({"windowclose", window()});
    if (c.signalled_first) {
        ASSERT_TRUE(poll_until([&] { return geometry(window()).width == 0; }, EFFECT_TIMEOUT_MS))
            << "the window is still there";
        game().send_signal(SIGTERM);
        game().send_signal(SIGCONT);
    }
    process_end end = wait_for_exit(EFFECT_TIMEOUT_MS);
    const std::string said = game().standard_error();
    if (c.signalled_first) {
        // The signal's ending stands, as SIGTERM's always does.
        EXPECT_TRUE(end.exited && end.status == 0) << "the game " << end.describe() << "\n" << said;
        EXPECT_EQ(said, "");
    } else {
        EXPECT_TRUE(end.exited && end.status == 4) << "the game " << end.describe() << "\n" << said;
        if (plays_the_sdl_host()) {
            // SDL hands its X errors to Xlib's own handler, which prints
            // its lines before the game hears of it.
            EXPECT_TRUE(said.size() >= LOST_MESSAGE.size() &&
                        said.compare(said.size() - LOST_MESSAGE.size(), LOST_MESSAGE.size(), LOST_MESSAGE) == 0)
                << "standard error: " << said;
        } else {
            EXPECT_EQ(said, LOST_MESSAGE);
        }
    }
    EXPECT_EQ(game().standard_output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    , WindowDestroyed,
    ::testing::Values(destroyed_case{"DuringAGame", {"5", "5", "-1"}, mine_free_game_under_way, false},
                      destroyed_case{"WaitingForTheKeyAfterAWin", {"2", "2", "4"}, won_board_of_mines, false},
                      destroyed_case{"SignalledFirst", {"5", "5", "-1"}, mine_free_game_under_way, true}),
    [](const ::testing::TestParamInfo<destroyed_case>& c) { return std::string(c.param.name); });

// ---- The shared-memory segment ------------------------------------------

// A System V shared-memory segment as /proc/sysvipc/shm lists it.
struct segment {
    long id = 0;
    unsigned mode = 0; // 01000 set once marked for removal
    long bytes = 0;
    long attached = 0;
};

constexpr unsigned MARKED_FOR_REMOVAL = 01000;

// The segments the process made (alive or not), from the kernel's list.
std::vector<segment> segments_made_by(pid_t pid)
{
    std::ifstream list("/proc/sysvipc/shm");
    std::string line;
    std::getline(list, line); // the heading
    std::vector<segment> made;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        long key = 0, creator = 0, last = 0;
        segment s;
        std::string mode;
        fields >> key >> s.id >> mode >> s.bytes >> creator >> last >> s.attached;
        if (fields && creator == pid) {
            s.mode = static_cast<unsigned>(std::strtoul(mode.c_str(), nullptr, 8));
            made.push_back(s);
        }
    }
    return made;
}

std::string describe(const std::vector<segment>& segments)
{
    std::ostringstream text;
    for (const segment& s : segments) {
        text << " [segment " << s.id << ", " << s.bytes << " bytes, mode " << std::oct << s.mode << std::dec << ", "
             << s.attached << " attached]";
    }
    return text.str();
}

// Whether the process is stopped (its state in /proc is T).
bool stopped(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t name_end = all.rfind(')');
    return name_end != std::string::npos && name_end + 2 < all.size() && all[name_end + 2] == 'T';
}

// How the game is ended while it holds a segment the server does not.
enum class ending { killed, server_gone, signal_while_server_stopped, none };

struct segment_case {
    const char* name;
    ending how;
    int status; // how the game ends: -1 killed, else its exit status
};

class WindowSharedSegment : public window_test, public ::testing::WithParamInterface<segment_case> {};

TEST_P(WindowSharedSegment, NoSegmentOutlivesTheGame)
{
    if (current_desktop().name != "x11") {
        GTEST_SKIP() << "only the X11 host makes its own shared-memory segment";
    }
    const segment_case& c = GetParam();
    // The game stops itself as it is about to hand the segment over. The
    // stopping library comes before the sanitizer's runtime.
    launch({"5", "5", "-1"}, {"LD_PRELOAD=" STOP_AT_SHM_ATTACH_MODULE, "ASAN_OPTIONS=verify_asan_link_order=0"});
    const pid_t pid = game().pid();
    ASSERT_TRUE(poll_until([&] { return game().ended() || stopped(pid); }, START_TIMEOUT_MS))
        << "the game never came to hand its segment over";
    ASSERT_FALSE(game().ended()) << game().standard_error();
    std::vector<segment> made = segments_made_by(pid);
    ASSERT_EQ(made.size(), 1u) << "segments made by the game:" << describe(made);
    EXPECT_EQ(made[0].bytes, 640 * 480 * 4);
    EXPECT_EQ(made[0].attached, 1) << describe(made);

    switch (c.how) {
    case ending::killed: game().send_signal(SIGKILL); break;
    case ending::server_gone:
        server().kill_now();
        game().send_signal(SIGCONT);
        break;
    case ending::signal_while_server_stopped:
        // The signal's watchdog ends the game half a second on, while it
        // waits on the server.
        server().pause(true);
        game().send_signal(SIGTERM);
        game().send_signal(SIGCONT);
        break;
    case ending::none: {
        // The server takes hold of the segment it is handed, marked for
        // removal or not, and the game goes on to show its window.
        map_watcher watcher(display());
        ASSERT_TRUE(watcher.watching());
        game().send_signal(SIGCONT);
        EXPECT_TRUE(poll_until(
            [&] {
                made = segments_made_by(pid);
                return made.size() == 1 && made[0].attached == 2;
            },
            START_TIMEOUT_MS))
            << "the server does not hold the segment:" << describe(made);
        EXPECT_TRUE(!made.empty() && (made[0].mode & MARKED_FOR_REMOVAL) != 0) << describe(made);
        EXPECT_TRUE(poll_until([&] { return game().ended() || !watcher.mapped().empty(); }, START_TIMEOUT_MS))
            << "the game never showed its window";
        game().send_signal(SIGTERM);
        break;
    }
    }
    std::optional<process_end> end = game().wait_for_end(2 * EFFECT_TIMEOUT_MS);
    if (c.how == ending::signal_while_server_stopped) {
        server().pause(false);
    }
    ASSERT_TRUE(end.has_value()) << "the game did not end";
    if (c.status < 0) {
        EXPECT_EQ(end->signal, SIGKILL) << "the game " << end->describe();
    } else {
        EXPECT_TRUE(end->exited && end->status == c.status) << "the game " << end->describe();
    }
    if (c.how == ending::server_gone) {
        EXPECT_EQ(game().standard_error(), LOST_MESSAGE);
    }
    // The server, where it still runs, lets go of a segment as soon as the
    // game's connection closes.
    std::vector<segment> left;
    EXPECT_TRUE(poll_until(
        [&] {
            left = segments_made_by(pid);
            return left.empty();
        },
        EFFECT_TIMEOUT_MS))
        << "left behind:" << describe(left);
    for (const segment& s : left) {
        shmctl(static_cast<int>(s.id), IPC_RMID, nullptr); // not left on the machine either way
    }
}

INSTANTIATE_TEST_SUITE_P(, WindowSharedSegment,
                         ::testing::Values(segment_case{"Killed", ending::killed, -1},
                                           segment_case{"ServerGone", ending::server_gone, 4},
                                           segment_case{"SignalWhileTheServerIsStopped",
                                                        ending::signal_while_server_stopped, 0},
                                           segment_case{"PlayedToTheEnd", ending::none, 0}),
                         [](const ::testing::TestParamInfo<segment_case>& c) { return std::string(c.param.name); });

} // namespace
