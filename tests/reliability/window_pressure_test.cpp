// The real game under pressure, in a window of its own X server: ending
// signals sent behind a backlog of tens of thousands of clicks, storms of
// clicks past every queue between the X server and the game with each
// square's mark read back afterwards, the memory a storm costs the game
// and a storm under a limited address space, the address space limited
// from too little to start to enough to play, and Wayland asked for with no
// compositor there. Clicks go through the X test extension, far faster than
// xdotool can send them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

#include "fake_pointer.h"
#include "window_fixture.h"

namespace {

constexpr const char* MOUSE_MESSAGE = " ERROR: I can't find a mouse driver\r\n";

class pressure_test : public window_test {
protected:
    // Where frame pixel (x, y) is on the X screen, for the window as it is.
    void screen_point(int x, int y, int& sx, int& sy)
    {
        window_geometry now = geometry(window());
        window_point(x, y, sx, sy);
        sx += now.x;
        sy += now.y;
    }
};

// ---- Ending signals -------------------------------------------------------

struct signal_case {
    int signal;
    const char* name;
    int clicks, moves; // the backlog sent before the signal
};

// Timed on the game as players run it: the sanitizers slow every event the
// game takes several times over.
class ending_signal_test : public pressure_test, public testing::WithParamInterface<signal_case> {
protected:
    std::string binary() const override
    {
        const std::string& plain = current_desktop().plain_binary;
        return std::filesystem::exists(plain) ? plain : pressure_test::binary();
    }
};

// What a Wayland client is not played with here: a backlog sent as fast as
// the X server takes it. Weston 10 on libwayland 1.21 drops a client it
// finds a few hundred kilobytes of events behind, and with the compositor,
// the X server and the sender sharing a busy machine a client falls that
// far behind (25,000 and 100,000 clicks ended the game with the lost
// display's status here). The suite's own storms, sent as a fast mouse
// sends them, and the headless compositor's signal tests play it instead.
constexpr const char* WAYLAND_BACKLOG =
    "weston 10 on libwayland 1.21 drops a client that falls a few hundred kilobytes of events behind, and a "
    "backlog sent as fast as the X server takes it puts it that far behind on a busy machine";

// A backlog sent as fast as the server takes it: right clicks on one
// square, each with a move between two of its pixels (25,000 of them are
// 75,000 events, more than SDL's own queue holds), or pointer moves alone
// back and forth across the board. The signal must still end the game at
// once, with status 0 and nothing on standard error, as Esc or closing the
// window would.
TEST_P(ending_signal_test, EndsTheGameAtOnceBehindABacklog)
{
    constexpr double LIMIT_MS = 500;
    if (!current_desktop().ends_on_signals) {
        GTEST_SKIP() << "the game gets no POSIX signals on this desktop";
    }
    const signal_case& c = GetParam();
    if (plays_on_wayland()) {
        GTEST_SKIP() << WAYLAND_BACKLOG;
    }
    ASSERT_NO_FATAL_FAILURE(start({}));
    fake_pointer pointer(display());
    ASSERT_TRUE(pointer.usable()) << "no X test extension on the server";
    board_geometry board = board_of(30, 28);
    int ax = 0, ay = 0, bx = 0, by = 0;
    screen_point(board.x0(4) + 5, board.y0(4) + 5, ax, ay);
    screen_point(board.x0(4) + 9, board.y0(4) + 9, bx, by);
    for (int i = 0; i < c.clicks; i++) {
        pointer.move_to(i % 2 == 0 ? ax : bx, i % 2 == 0 ? ay : by);
        pointer.click(3);
    }
    int fx = 0, fy = 0, tx = 0, ty = 0;
    screen_point(board.x0(0), board.y0(0), fx, fy);
    screen_point(board.x0(29), board.y0(27), tx, ty);
    for (int i = 0; i < c.moves; i++) {
        int step = i % 512, back = (i / 512) % 2 == 0 ? step : 511 - step;
        pointer.move_to(fx + (tx - fx) * back / 511, fy + (ty - fy) * back / 511);
    }
    pointer.sync();
    ASSERT_FALSE(game().ended()) << "the game ended before the signal: " << game().standard_error();

    auto sent = std::chrono::steady_clock::now();
    game().send_signal(c.signal);
    std::optional<process_end> end = game().wait_for_end(30000);
    double took = milliseconds_since(sent);
    ASSERT_TRUE(end.has_value()) << c.name << " did not end the game within 30 s";
    EXPECT_TRUE(end->exited && end->status == 0) << "the game " << end->describe();
    EXPECT_LT(took, LIMIT_MS) << c.name << " took " << took << " ms to end the game";
    EXPECT_EQ(game().standard_error(), "");
    std::printf("%s behind %d queued clicks and %d moves: the game ended %.1f ms after it was sent\n", c.name,
                c.clicks, c.moves, took);
    RecordProperty("milliseconds", static_cast<int>(took));
}

INSTANTIATE_TEST_SUITE_P(Signals, ending_signal_test,
                         testing::Values(signal_case{SIGTERM, "SIGTERM", 25000, 0}, signal_case{SIGINT, "SIGINT", 25000, 0},
                                         signal_case{SIGHUP, "SIGHUP", 25000, 0},
                                         signal_case{SIGTERM, "SIGTERM", 0, 100000},
                                         signal_case{SIGTERM, "SIGTERM", 0, 1000000}),
                         [](const testing::TestParamInfo<signal_case>& c) {
                             return std::string(c.param.name) + "Behind" +
                                    (c.param.clicks > 0 ? std::to_string(c.param.clicks) + "Clicks"
                                                        : std::to_string(c.param.moves) + "Moves");
                         });

// ---- Storms of clicks -----------------------------------------------------

struct storm_case {
    int clicks;
    int descriptors; // the game's limit on open files, or 0 for none
};

class click_storm_test : public pressure_test, public testing::WithParamInterface<storm_case> {};

// Right clicks on every square of the default board, a different number on
// each, sent as fast as the server takes them: far more than the mouse
// driver's queue holds, and in the larger storm more events than SDL's
// queue holds. The game takes them more slowly than the server sends
// them, so most wait in the X connection. Every click must count: each
// square ends with the mark its number of clicks gives (none, mine,
// possible mine, round again), and the mines line agrees. With 7 open files
// at most (three standard streams, the display, the signal pipe's two ends
// and one more), there is room for no second connection: the game must
// manage on the one, title included.
TEST_P(click_storm_test, LosesNoClick)
{
    const int wanted = GetParam().clicks;
    const int columns = 30, rows = 28, mines = 30 * 28 * 4 / 25;
    if (plays_on_wayland()) {
        GTEST_SKIP() << WAYLAND_BACKLOG;
    }
    if (GetParam().descriptors > 0) {
        if (!current_desktop().launcher.empty()) {
            // Under ulimit -n 7 (and still under 20) wine64 cannot start
            // its own server ("the wine server failed to run", status 1):
            // a limit would stop the launcher, not the game.
            GTEST_SKIP() << "the launcher cannot start with so few files";
        }
        if (plays_the_sdl_host()) {
            GTEST_SKIP() << "seven files are too few for SDL 2.26: its X11 driver opens two connections and only "
                            "then has Xlib read its locale tables, which then fails and leaves the window unnamed; "
                            "its Wayland driver draws only through EGL, whose driver then cannot even be loaded";
        }
        launch_behind("ulimit -n " + std::to_string(GetParam().descriptors));
    }
    ASSERT_NO_FATAL_FAILURE(start({}));
    if (plays_on_the_x_server()) {
        std::string title = run_x_program(display(), {"xdotool", "getwindowname", window()}).out;
        EXPECT_EQ(title, "minehunt\n") << "the window's title";
    }
    fake_pointer pointer(display());
    ASSERT_TRUE(pointer.usable()) << "no X test extension on the server";
    board_geometry board = board_of(columns, rows);

    // A base number for every square and a spread of 0 to 4 on top, so the
    // marks come out mixed.
    int squares = columns * rows;
    int base = std::max(0, wanted / squares - 2);
    std::vector<int> clicks(static_cast<size_t>(squares));
    int total = 0;
    for (int c = 0; c < columns; c++) {
        for (int r = 0; r < rows; r++) {
            int n = base + (c * 7 + r * 11) % 5;
            clicks[static_cast<size_t>(c * rows + r)] = n;
            total += n;
        }
    }
    int origin_x = 0, origin_y = 0, next_x = 0, next_y = 0;
    screen_point(board.x0(0) + 7, board.y0(0) + 7, origin_x, origin_y);
    screen_point(board.x0(1) + 7, board.y0(1) + 7, next_x, next_y);
    int pitch_x = next_x - origin_x, pitch_y = next_y - origin_y;

    auto began = std::chrono::steady_clock::now();
    for (int c = 0; c < columns; c++) {
        for (int r = 0; r < rows; r++) {
            pointer.move_to(origin_x + pitch_x * c, origin_y + pitch_y * r);
            for (int i = clicks[static_cast<size_t>(c * rows + r)]; i > 0; i--) {
                pointer.click(3);
            }
        }
    }
    pointer.sync();
    double sent_ms = milliseconds_since(began);
    ASSERT_NO_FATAL_FAILURE(park_pointer());

    int mine_marks = 0;
    for (int n : clicks) {
        mine_marks += n % 3 == 1;
    }
    char expected_line[24];
    std::snprintf(expected_line, sizeof expected_line, "Mines: %4d", mines - mine_marks);
    const square_mark cycle[3] = {square_mark::none, square_mark::mine, square_mark::maybe};
    auto all_counted = [&](const frame_picture& frame) {
        for (int c = 0; c < columns; c++) {
            for (int r = 0; r < rows; r++) {
                if (mark_of(frame, board, c, r) != cycle[clicks[static_cast<size_t>(c * rows + r)] % 3]) {
                    return false;
                }
            }
        }
        return mines_line(frame) == expected_line;
    };
    // The pointer parked after the storm is the last event sent: once the
    // arrow rests where it took it, the game has read every click before it
    // and drawn what they did. Only then are the marks judged, so a lost
    // click shows as soon as the game has caught up.
    bool caught_up = wait_for_picture(
        [&](const frame_picture& frame) {
            return frame.pointer_seen && frame.pointer_x == board.pointer_right() &&
                   frame.pointer_y == board.pointer_bottom();
        },
        240000);
    EXPECT_TRUE(caught_up) << "the game never caught up with the storm: the parked pointer's arrow never showed";
    bool counted = wait_for_picture(all_counted);
    double done_ms = milliseconds_since(began);
    if (!counted) {
        const frame_picture& frame = last_picture();
        std::string wrong;
        int wrong_count = 0;
        for (int c = 0; c < columns; c++) {
            for (int r = 0; r < rows; r++) {
                int n = clicks[static_cast<size_t>(c * rows + r)];
                square_mark seen = mark_of(frame, board, c, r);
                if (seen != cycle[n % 3]) {
                    if (++wrong_count <= 5) {
                        std::ostringstream one;
                        one << "\n  square " << c << "," << r << " after " << n << " clicks shows " << seen;
                        wrong += one.str();
                    }
                }
            }
        }
        ADD_FAILURE() << wrong_count << " squares show the wrong mark after " << total << " clicks" << wrong
                      << "\n  mines line '" << mines_line(frame) << "', expected '" << expected_line << "'";
    }
    EXPECT_FALSE(game().ended()) << "the game " << wait_for_exit(0).describe();
    std::printf("%d right clicks (%d X events) sent in %.0f ms, %s %.0f ms after the first\n", total,
                2 * total + squares, sent_ms, counted ? "every one counted" : "the game caught up", done_ms);
    RecordProperty("clicks", total);
}

// About 8,000 clicks (16,000 button events, four times the driver's queue)
// and 100,000 (200,000 events, three times what SDL's queue holds), the
// latter also with the open files limited.
INSTANTIATE_TEST_SUITE_P(Storms, click_storm_test,
                         testing::Values(storm_case{8000, 0}, storm_case{100000, 0}, storm_case{100000, 7}),
                         [](const testing::TestParamInfo<storm_case>& c) {
                             return std::to_string(c.param.clicks) + "Clicks" +
                                    (c.param.descriptors > 0 ? "With" + std::to_string(c.param.descriptors) + "Files"
                                                             : "");
                         });

// ---- What a storm costs -------------------------------------------------

// One figure of /proc/PID/status in kilobytes ("VmRSS", "VmHWM", "VmSize"),
// or -1 when the process or the line is gone.
long status_kilobytes(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

struct memory_case {
    const char* name;
    int clicks;
    long room_kb; // the address space left the game beyond what it holds once shown, or 0 for no limit
};

// Timed and measured on the game as players run it: the sanitizers' own
// memory would drown the game's.
class memory_storm_test : public pressure_test, public testing::WithParamInterface<memory_case> {
protected:
    std::string binary() const override { return current_desktop().plain_binary; }
};

// Right clicks on one square, sent as fast as the server takes them, far
// faster than the game takes them: the backlog must wait in the X server,
// with the game reading no more of it at a time than it has room for. Its
// resident memory stays below twice what it was once the window showed,
// at the storm's peak and after it; with the address space limited to
// what the game holds once shown and a little room (10 MB: 20 MB in all
// for the X11 host, as `ulimit -v 20480` would give it), the storm does not
// end the game. Either way every click counts: the square ends with the
// mark its number of clicks gives, and the picture shows it once the storm
// is read.
TEST_P(memory_storm_test, KeepsTheMemoryOfTheStart)
{
    const memory_case& c = GetParam();
    if (plays_on_wayland()) {
        GTEST_SKIP() << WAYLAND_BACKLOG;
    }
    if (!current_desktop().launcher.empty()) {
        GTEST_SKIP() << "the game runs inside its launcher's processes, whose memory is the launcher's";
    }
    if (!std::filesystem::exists(binary())) {
        GTEST_SKIP() << "no game built without sanitizers at " << binary();
    }
    ASSERT_NO_FATAL_FAILURE(start({}));
    pid_t pid = game().pid();
    long start_rss = status_kilobytes(pid, "VmRSS");
    long start_size = status_kilobytes(pid, "VmSize");
    ASSERT_GT(start_rss, 0) << "no resident memory read for the game";
    if (c.room_kb > 0) {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(start_size + c.room_kb) * 1024;
        ASSERT_EQ(prlimit(pid, RLIMIT_AS, &limit, nullptr), 0) << "the game's address space could not be limited";
    }

    fake_pointer pointer(display());
    ASSERT_TRUE(pointer.usable()) << "no X test extension on the server";
    board_geometry board = board_of(30, 28);
    int x = 0, y = 0;
    screen_point(board.x0(4) + 7, board.y0(4) + 7, x, y);
    pointer.move_to(x, y);
    for (int i = 0; i < c.clicks; i++) {
        pointer.click(3);
    }
    pointer.sync();
    ASSERT_FALSE(game().ended()) << "the game " << wait_for_exit(0).describe() << " during the storm, standard error '"
                                 << game().standard_error() << "'";
    ASSERT_NO_FATAL_FAILURE(park_pointer());

    // The parked pointer is the last event sent: once its arrow shows
    // there, every click before it has been read and drawn.
    bool caught_up = wait_for_picture(
        [&](const frame_picture& frame) {
            return game().ended() || (frame.pointer_seen && frame.pointer_x == board.pointer_right() &&
                                      frame.pointer_y == board.pointer_bottom());
        },
        240000);
    ASSERT_FALSE(game().ended()) << "the game " << wait_for_exit(0).describe() << ", standard error '"
                                 << game().standard_error() << "'";
    EXPECT_TRUE(caught_up) << "the game never caught up with the storm: the parked pointer's arrow never showed";
    const square_mark cycle[3] = {square_mark::none, square_mark::mine, square_mark::maybe};
    char expected_line[24];
    std::snprintf(expected_line, sizeof expected_line, "Mines: %4d", 30 * 28 * 4 / 25 - (c.clicks % 3 == 1));
    bool counted = wait_for_picture([&](const frame_picture& frame) {
        return mark_of(frame, board, 4, 4) == cycle[c.clicks % 3] && mines_line(frame) == expected_line;
    });
    EXPECT_TRUE(counted) << "after " << c.clicks << " clicks the square shows " << mark_of(last_picture(), board, 4, 4)
                         << ", expected " << cycle[c.clicks % 3] << "; mines line '" << mines_line(last_picture())
                         << "', expected '" << expected_line << "'";
    long peak_rss = status_kilobytes(pid, "VmHWM");
    long end_rss = status_kilobytes(pid, "VmRSS");
    std::printf("%d right clicks on one square%s: resident %ld KB once shown, %ld KB at the peak, %ld KB after\n",
                c.clicks, c.room_kb > 0 ? " with the address space limited" : "", start_rss, peak_rss, end_rss);
    EXPECT_LT(peak_rss, 2 * start_rss) << "the storm's peak resident memory";
    EXPECT_LT(end_rss, 2 * start_rss) << "the resident memory after the storm";
    RecordProperty("peak_kilobytes", static_cast<int>(peak_rss));
}

INSTANTIATE_TEST_SUITE_P(Storms, memory_storm_test,
                         testing::Values(memory_case{"200000Clicks", 200000, 0},
                                         memory_case{"50000ClicksIn10MegabytesOfRoom", 50000, 10240}),
                         [](const testing::TestParamInfo<memory_case>& c) { return std::string(c.param.name); });

// ---- Address space limits -------------------------------------------------

struct limited_run {
    size_t kilobytes;
    bool window_shown = false;
    process_end end;
    std::string out, err;
};

// The dynamic loader's own refusal, before the program runs at all.
bool not_loaded(const limited_run& run)
{
    return run.end.exited && run.end.status == 127 &&
           run.err.find("error while loading shared libraries") != std::string::npos;
}

// A defined ending: played to Esc, or one of the program's own refusals
// with its message, byte for byte.
bool defined_ending(const limited_run& run)
{
    if (!run.end.exited) {
        return false;
    }
    switch (run.end.status) {
    case 0: return run.window_shown && run.err.empty() && run.out.empty();
    case 2: return run.err == MOUSE_MESSAGE && run.out.empty();
    case 3: return run.err == "ERROR: Not enought memory" && run.out.empty();
    case 98:
        return (run.err.rfind("\n\rGraphics System Error: ", 0) == 0 && run.out.empty()) ||
               (run.out.rfind(" Graphics System Error: ", 0) == 0 && run.err.empty());
    default: return false;
    }
}

class address_space_test : public pressure_test {
protected:
    std::string binary() const override { return current_desktop().plain_binary; }

    // The game started under ulimit -v; Esc sent once its window shows.
    limited_run run_limited(size_t kilobytes)
    {
        limited_run run;
        run.kilobytes = kilobytes;
        game_process game("/bin/sh",
                          {"sh", "-c", "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\"", binary()},
                          display(), -1, current_desktop().environment);
        std::string id;
        poll_until(
            [&] {
                if (game.ended()) {
                    return true;
                }
                program_output search =
                    run_x_program(display(), {"xdotool", "search", "--onlyvisible", "--name", "^minehunt( |$)"});
                std::istringstream ids(search.out);
                return static_cast<bool>(ids >> id);
            },
            START_TIMEOUT_MS, 20);
        if (!id.empty()) {
            run.window_shown = true;
            // A few clicks first, so play itself runs under the limit too.
            run_x_program(display(), {"xdotool", "mousemove", "--window", id, "300", "300", "click", "3", "click",
                                      "3", "click", "1"});
            // Esc ends a game in play and the key wait after one alike.
            for (int tries = 0; tries < 5 && !game.ended(); tries++) {
                run_x_program(display(), {"xdotool", "key", "Escape"});
                game.wait_for_end(1000);
            }
        }
        run.end = game.wait_for_end(EFFECT_TIMEOUT_MS).value_or(process_end{});
        run.out = game.standard_output();
        run.err = game.standard_error();
        return run;
    }
};

std::string escaped(const std::string& text)
{
    std::string shown;
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += ch;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            shown += code;
        }
    }
    return shown;
}

// From a limit too small for the game to start to one it plays under, every
// run ends in a defined way: never an abort, never a signal.
TEST_F(address_space_test, EveryLimitEndsInADefinedWay)
{
    if (!current_desktop().launcher.empty()) {
        // Under ulimit -v 1000000 wine64 aborts in its own virtual_init
        // (status 134) before the exe is loaded: a limit would measure the
        // launcher, not the game.
        GTEST_SKIP() << "the launcher reserves its own address space before the game runs";
    }
    if (!std::filesystem::exists(binary())) {
        GTEST_SKIP() << "no game built without sanitizers at " << binary();
    }
    // Quarter-megabyte steps from where the libraries first load to well
    // past where the window first opens (each host needs its own amount),
    // coarser ones beyond; and where a limit first lets the game play, the
    // quarter megabyte below it again in 16 KB steps: there the libraries
    // start with next to no room left.
    std::vector<size_t> limits;
    for (size_t kb = 8192; kb < 32768; kb += 256) {
        limits.push_back(kb);
    }
    for (size_t kb = 32768; kb <= 49152; kb += 1024) {
        limits.push_back(kb);
    }
    for (size_t kb : {65536, 100000, 250000}) {
        limits.push_back(kb);
    }
    bool refused = false, played = false;
    auto sweep = [&](size_t kb) {
        limited_run run = run_limited(kb);
        std::printf("ulimit -v %zu: %s%s, standard error '%s', standard output '%s'\n", kb, run.end.describe().c_str(),
                    run.window_shown ? " after its window showed" : "", escaped(run.err).c_str(),
                    escaped(run.out).c_str());
        EXPECT_TRUE(defined_ending(run) || not_loaded(run)) << "under ulimit -v " << kb << " the game " << run.end.describe()
                                         << "; standard error '" << escaped(run.err) << "', standard output '"
                                         << escaped(run.out) << "'";
        refused = refused || (run.end.exited && run.end.status != 0);
        bool plays = run.end.exited && run.end.status == 0;
        played = played || plays;
        return plays;
    };
    bool playing = false;
    for (size_t kb : limits) {
        bool plays = sweep(kb);
        if (plays && !playing && kb > 8192) {
            for (size_t fine = kb - 256 + 16; fine < kb; fine += 16) {
                sweep(fine);
            }
        }
        playing = plays;
    }
    // The sweep must reach both ends, or it proves little.
    EXPECT_TRUE(refused) << "no limit was small enough for the game not to start";
    EXPECT_TRUE(played) << "no limit was large enough to play";
}

// ---- Wayland with no compositor --------------------------------------------

struct wayland_case {
    const char* name;
    const char* environment; // shell assignments before the game runs
};

class wayland_test : public pressure_test, public testing::WithParamInterface<wayland_case> {};

// Wayland asked for where there is none: the mouse message and status 2,
// with nothing of the Wayland library's own on standard error.
TEST_P(wayland_test, GivesOnlyTheMouseMessage)
{
    if (current_desktop().name.rfind("sdl", 0) != 0) {
        GTEST_SKIP() << "only the SDL host reads SDL_VIDEODRIVER";
    }
    std::filesystem::path runtime = std::filesystem::temp_directory_path() / ("minehunt-runtime-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    std::string script = "RUNTIME=" + runtime.string() + "; export SDL_VIDEODRIVER=wayland " +
                         GetParam().environment + " && exec \"$0\"";
    game_process game("/bin/sh", {"sh", "-c", script, binary()}, display());
    process_end end = game.wait_for_end(START_TIMEOUT_MS).value_or(process_end{});
    std::filesystem::remove_all(runtime);
    EXPECT_TRUE(end.exited && end.status == 2) << "the game " << end.describe();
    EXPECT_EQ(escaped(game.standard_error()), escaped(MOUSE_MESSAGE));
    EXPECT_EQ(game.standard_output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    NoCompositor, wayland_test,
    testing::Values(wayland_case{"NoRuntimeDirectory", ""},
                    wayland_case{"EmptyRuntimeDirectory", "XDG_RUNTIME_DIR=$RUNTIME"},
                    wayland_case{"NamedDisplay", "XDG_RUNTIME_DIR=$RUNTIME WAYLAND_DISPLAY=wayland-7"},
                    wayland_case{"RelativeRuntimeDirectory", "XDG_RUNTIME_DIR=relative"}),
    [](const testing::TestParamInfo<wayland_case>& c) { return std::string(c.param.name); });

} // namespace
