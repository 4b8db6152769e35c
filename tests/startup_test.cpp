// Start-up as a whole: the three start-up messages byte for byte on their
// channels, the exit statuses, and the order of the checks (no mouse driver
// beats everything, graphics beats the command line).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "devices/mouse.h"
#include "hosts/scripted/scripted_host.h"
#include "platform/framebuffer.h"
#include "platform/memory.h"
#include "platform/mouse_driver.h"
#include "support/usage_text.h"

namespace {

// What start-up writes on one channel: exactly `text`, or where `prefix` is
// given, the prefix, one line of reason holding `reason`, and a newline.
struct channel_text {
    std::string text = "";
    std::string prefix = "";
    std::string reason = "";
};

void expect_channel(const std::string& written, const channel_text& wanted, const char* channel)
{
    SCOPED_TRACE(channel);
    if (wanted.prefix.empty()) {
        EXPECT_EQ(written, wanted.text);
        return;
    }
    ASSERT_GE(written.size(), wanted.prefix.size() + 1);
    EXPECT_EQ(written.substr(0, wanted.prefix.size()), wanted.prefix);
    EXPECT_EQ(written.back(), '\n');
    std::string middle = written.substr(wanted.prefix.size(), written.size() - wanted.prefix.size() - 1);
    EXPECT_EQ(middle.find('\n'), std::string::npos);
    EXPECT_NE(middle.find(wanted.reason), std::string::npos) << middle;
}

// A start-up that cannot go on: the machine it meets, the command line, and
// the exit status and messages, byte for byte on their channels.
struct failed_start {
    const char* name = "";
    scripted_options options = {};
    bool no_memory = false; // the field's allocation fails
    std::vector<std::string> args = {};
    int status = 0;
    channel_text console = {}, output = {};
};

// No mouse driver beats everything, graphics beats the command line ("x"
// would bring the usage text), and memory is asked for last.
const failed_start FAILED_STARTS[] = {
    {.name = "NoMouseDriverEndsBeforeGraphicsAndCommandLine",
     .options = {.adapter = HOST_ADAPTER_NONE, .pointer = false},
     .args = {"minehunt", "x"},
     .status = 2,
     .console = {.text = " ERROR: I can't find a mouse driver\r\n"}},
    {.name = "DriverThatCannotRegisterWritesToTheConsole",
     .options = {.video_init_fails = true},
     .args = {"minehunt", "x"},
     .status = 98,
     .console = {.prefix = "\n\rGraphics System Error: ", .reason = "has no video"}},
    {.name = "GraphicsModeThatCannotStartWritesToStandardOutput",
     .options = {.adapter = HOST_ADAPTER_NONE},
     .args = {"minehunt", "x"},
     .status = 98,
     .output = {.prefix = " Graphics System Error: ", .reason = "offers no adapter"}},
    {.name = "NoMemoryForTheField",
     .no_memory = true,
     .args = {"minehunt", "10", "10"},
     .status = 3,
     .console = {.text = "ERROR: Not enought memory"}},
};

// A failing case is named, not dumped.
void PrintTo(const failed_start& start, std::ostream* out)
{
    *out << start.name;
}

class StartupFails : public testing::TestWithParam<failed_start> {};

} // namespace

TEST_P(StartupFails, EndsWithItsStatusAndMessage)
{
    const failed_start& start = GetParam();
    scripted_setup(start.options);
    if (start.no_memory) {
        memory_fail_next_allocation();
    }
    scripted_result result = scripted_run(start.args);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, start.status);
    expect_channel(result.console, start.console, "console");
    expect_channel(result.output, start.output, "standard output");
}

INSTANTIATE_TEST_SUITE_P(Startup, StartupFails, testing::ValuesIn(FAILED_STARTS),
                         [](const testing::TestParamInfo<failed_start>& start) { return start.param.name; });

TEST(Startup, PointerIsConfinedToTheBoard)
{
    // The pointer sent to a corner of the screen stops at the board's
    // corner square (15-pixel squares from x 100).
    struct corner {
        host_adapter adapter;
        std::vector<std::string> args;
        int16_t to_x, to_y;
        int16_t x, y;
    };
    for (const corner& c : {corner{HOST_ADAPTER_VGA, {"minehunt", "10", "10"}, 0, 0, 100, 165},
                            corner{HOST_ADAPTER_VGA, {"minehunt"}, 639, 479, 547, 447},
                            corner{HOST_ADAPTER_EGA, {"minehunt"}, 639, 349, 547, 322}}) {
        SCOPED_TRACE(testing::Message() << "to " << c.to_x << ", " << c.to_y << " with " << c.args.size() - 1
                                        << " numbers, adapter " << c.adapter);
        scripted_options options;
        options.adapter = c.adapter;
        scripted_setup(options);
        scripted_move(0, c.to_x, c.to_y);
        scripted_stop_at(10);
        scripted_result result = scripted_run(c.args);
        ASSERT_FALSE(result.exited);
        EXPECT_EQ(pointer_x(), c.x);
        EXPECT_EQ(pointer_y(), c.y);
        EXPECT_TRUE(pointer_visible());
    }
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
