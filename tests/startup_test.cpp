// Start-up as a whole: the three start-up messages byte for byte on their
// channels, the exit statuses, and the order of the checks (no mouse driver
// beats everything, graphics beats the command line).
#include <gtest/gtest.h>

#include <string>

#include "devices/mouse.h"
#include "hosts/scripted/scripted_host.h"
#include "platform/framebuffer.h"
#include "platform/memory.h"
#include "platform/mouse_driver.h"
#include "support/usage_text.h"

namespace {

// The options go in through scripted_setup before scripted_run, so the whole run, its start-up
// checks included, sees them. Tests that need to script keys, moves or a failing allocation
// between the two calls make them directly instead.
scripted_result start(scripted_options options, std::vector<std::string> args = {"minehunt"})
{
    scripted_setup(options);
    return scripted_run(args);
}

// "prefix<one line of reason>\n"
void expect_graphics_message(const std::string& text, const std::string& prefix, const std::string& reason)
{
    // The size check comes first because the lines below rely on it: on a shorter text back()
    // could read an empty string and the length of the middle part would wrap round. A failed
    // ASSERT leaves only this helper, so the calling test carries on.
    ASSERT_GE(text.size(), prefix.size() + 1);
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
    EXPECT_EQ(text.back(), '\n');
    std::string middle = text.substr(prefix.size(), text.size() - prefix.size() - 1);
    EXPECT_EQ(middle.find('\n'), std::string::npos);
    EXPECT_NE(middle.find(reason), std::string::npos) << middle;
}

} // namespace

// All three start-up faults are present at once: no pointer, no adapter and the bad argument "x".
// Status 2 rather than 98 or 1 is what proves the order of the checks.
TEST(Startup, NoMouseDriverEndsBeforeGraphicsAndCommandLine)
{
    scripted_options options;
    options.pointer = false;
    options.adapter = HOST_ADAPTER_NONE;
    scripted_result result = start(options, {"minehunt", "x"});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.console, " ERROR: I can't find a mouse driver\r\n");
    EXPECT_EQ(result.output, "");
}

// Here the message goes to the console and starts with "\n\r"; when the mode itself cannot start,
// the next test expects it on standard output with a leading space instead. The status is 98 both
// ways.
TEST(Startup, DriverThatCannotRegisterWritesToTheConsole)
{
    scripted_options options;
    options.video_init_fails = true;
    scripted_result result = start(options, {"minehunt", "x"});
    EXPECT_EQ(result.status, 98);
    expect_graphics_message(result.console, "\n\rGraphics System Error: ", "has no video");
    EXPECT_EQ(result.output, "");
}

TEST(Startup, GraphicsModeThatCannotStartWritesToStandardOutput)
{
    scripted_options options;
    options.adapter = HOST_ADAPTER_NONE;
    scripted_result result = start(options, {"minehunt", "x"});
    EXPECT_EQ(result.status, 98);
    expect_graphics_message(result.output, " Graphics System Error: ", "offers no adapter");
    EXPECT_EQ(result.console, "") << "the command line was never read";
}

TEST(Startup, NoMemoryForTheField)
{
    scripted_setup();
    memory_fail_next_allocation();
    scripted_result result = scripted_run({"minehunt", "10", "10"});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.console, "ERROR: Not enought memory");
    EXPECT_EQ(result.output, "");
}

TEST(Startup, PointerIsConfinedToTheBoard)
{
    scripted_setup();
    scripted_move(0, 0, 0);
    scripted_stop_at(10);
    scripted_result result = scripted_run({"minehunt", "10", "10"});
    ASSERT_FALSE(result.exited);
    // Ten rows are centred in the space of 28: the top is 30 + (28 - 10) * 15 / 2 = 165, and the
    // left edge stays at 100.
    EXPECT_EQ(pointer_x(), 100);
    EXPECT_EQ(pointer_y(), 165);
    EXPECT_TRUE(pointer_visible());

    scripted_setup();
    scripted_move(0, 639, 479);
    scripted_stop_at(10);
    scripted_run({"minehunt"});
    // The limits lie three pixels short of the board's end: 28 rows of 15 from 30 end at 450,
    // giving 447 below. With the EGA adapter, 20 rows from 25 end at 325, giving 322.
    EXPECT_EQ(pointer_x(), 547);
    EXPECT_EQ(pointer_y(), 447);

    scripted_options ega;
    ega.adapter = HOST_ADAPTER_EGA;
    scripted_setup(ega);
    scripted_move(0, 639, 349);
    scripted_stop_at(10);
    scripted_run({"minehunt"});
    EXPECT_EQ(pointer_x(), 547);
    EXPECT_EQ(pointer_y(), 322);
}

TEST(Startup, EscEndsTheProgramWithStatusZeroAndLeavesGraphics)
{
    scripted_setup();
    scripted_key(100, 27);
    scripted_result result = scripted_run({"minehunt"});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.console, "");
    EXPECT_EQ(result.output, "");
}

TEST(Startup, GraphicsModeIsLeftBeforeEveryTextAndAtTheEnd)
{
    // Graphics mode is on once the mouse check has passed; every way out
    // after that (the usage text, the no-memory text, Esc) leaves it, so
    // the text is read on a text screen.
    struct way_out {
        std::vector<std::string> args;
        bool no_memory;
        int status;
    };
    for (const way_out& w : {way_out{{"minehunt", "x"}, false, 1}, way_out{{"minehunt", "4", "4"}, true, 3},
                             way_out{{"minehunt", "4", "4"}, false, 0}}) {
        scripted_setup();
        if (w.no_memory) {
            memory_fail_next_allocation();
        }
        // Esc is scripted for every case, but only the last one lives long enough to read it; the
        // other two must end by themselves with status 1 or 3.
        scripted_key(100, 27);
        // Time 50 falls before the Esc at 100, so the check runs while the game is being played.
        scripted_check_at(50, [] { EXPECT_EQ(screen_height, 480) << "in graphics mode while playing"; });
        scripted_result result = scripted_run(w.args);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, w.status);
        EXPECT_EQ(screen_height, 0) << "still in graphics mode after ending with " << w.status;
    }
}
