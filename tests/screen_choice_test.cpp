// The player's choice of screen, and the warning for a choice that names
// none: short, escaped, whatever the value holds. Also the window's titles,
// the same bytes on every host.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "hosts/common/screen_choice.h"
#include "hosts/common/titles.h"
#include "hosts/scripted/scripted_host.h"

namespace {

// Starts with the quote that closes the quoted value, so a test joins it straight after the
// escaped text: 'cga' is built as "'cga" + ACCEPTED. The newline is part of the warning.
const std::string ACCEPTED = "' is not a screen: use ega (640 x 350 at 4:3), ega-square (640 x 350, square pixels)"
                             " or vga (640 x 480, the default)\n";

// True when every byte is in 0x20 to 0x7E, save for one newline allowed as the very last byte. An
// empty text passes, and so does one without the newline, so this checks the escaping and not how
// the line ends.
bool printable_line(const std::string& text)
{
    for (size_t i = 0; i < text.size(); i++) {
        auto byte = static_cast<unsigned char>(text[i]);
        bool last_newline = i + 1 == text.size() && byte == '\n';
        if (!last_newline && (byte < 0x20 || byte > 0x7E)) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(ScreenChoice, NamedScreensAndTheirShapes)
{
    struct choice_case {
        const char* value;
        host_adapter adapter;
        row_shape shape;
    };
    // No value and an empty one count as no choice: VGA without a warning. Upper and lower case
    // name the same screen.
    const choice_case cases[] = {
        {nullptr, HOST_ADAPTER_VGA, row_shape::square},    {"", HOST_ADAPTER_VGA, row_shape::square},
        {"vga", HOST_ADAPTER_VGA, row_shape::square},      {"VGA", HOST_ADAPTER_VGA, row_shape::square},
        {"ega", HOST_ADAPTER_EGA, row_shape::tall},        {"EgA", HOST_ADAPTER_EGA, row_shape::tall},
        {"ega-square", HOST_ADAPTER_EGA, row_shape::square}, {"EGA-SQUARE", HOST_ADAPTER_EGA, row_shape::square},
    };
    for (const choice_case& c : cases) {
        // Filled beforehand so that the check below proves an accepted value empties the warning,
        // rather than leaving it alone.
        std::string warning = "left over";
        screen_setting setting = screen_choice(c.value, "MINEHUNT_SCREEN", &warning);
        EXPECT_EQ(setting.adapter, c.adapter) << (c.value ? c.value : "(none)");
        EXPECT_EQ(setting.shape, c.shape) << (c.value ? c.value : "(none)");
        EXPECT_TRUE(warning.empty()) << (c.value ? c.value : "(none)");
    }
}

TEST(ScreenChoice, AWrongValueGivesTheDefaultAndSaysWhatIsAccepted)
{
    struct wrong_case {
        std::string value;
        std::string quoted;
    };
    // Names match whole: a longer word, a trailing space or a bare prefix is wrong. A quote or
    // backslash gains a backslash; a byte outside printable ASCII becomes \x and two lowercase hex
    // digits.
    const wrong_case cases[] = {
        {"cga", "cga"},
        {"egaa", "egaa"},
        {"ega ", "ega "},
        {"ega-", "ega-"},
        {"square", "square"},
        {"it's", "it\\'s"},
        {"a\\b", "a\\\\b"},
        // Bytes a terminal would act on, and bytes of no character at all.
        {"\x01\x1b[2J\xff\xfe", "\\x01\\x1b[2J\\xff\\xfe"},
        {"\xc3\xa9ga", "\\xc3\\xa9ga"},
        {"\x7f\t\n", "\\x7f\\x09\\x0a"},
        // 32 bytes are quoted; a longer value is cut after them.
        {std::string(32, 'x'), std::string(32, 'x')},
        {std::string(33, 'x'), std::string(32, 'x') + "..."},
        {std::string(31, 'x') + "\x1b" + "yyy", std::string(31, 'x') + "\\x1b..."},
    };
    for (const wrong_case& c : cases) {
        std::string warning;
        screen_setting setting = screen_choice(c.value.c_str(), "MINEHUNT_SCREEN", &warning);
        EXPECT_EQ(setting.adapter, HOST_ADAPTER_VGA) << c.quoted;
        EXPECT_EQ(setting.shape, row_shape::square) << c.quoted;
        EXPECT_EQ(warning, "minehunt: MINEHUNT_SCREEN '" + c.quoted + ACCEPTED);
        EXPECT_TRUE(printable_line(warning)) << warning;
    }
    // The setting's name goes in as given: its apostrophe stays bare, while one in the value is
    // escaped.
    std::string warning;
    screen_choice("cga", "the address's fragment", &warning);
    EXPECT_EQ(warning, "minehunt: the address's fragment 'cga" + ACCEPTED);
}

TEST(ScreenChoice, AHugeValueIsQuotedShort)
{
    std::string value(100000, '\x1b');
    // The 32 quoted bytes hold 11 'e' and 21 escapes of four characters, 95 in all. With 27 before
    // them, the three dots and the 117 of ACCEPTED, the warning has 242 characters, under the
    // limit below.
    for (size_t i = 0; i < value.size(); i += 3) {
        value[i] = 'e';
    }
    std::string warning;
    screen_choice(value.c_str(), "MINEHUNT_SCREEN", &warning);
    EXPECT_LT(warning.size(), 250U);
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // prefix.
    EXPECT_EQ(warning.rfind("minehunt: MINEHUNT_SCREEN 'e\\x1b\\x1be", 0), 0U) << warning;
    EXPECT_NE(warning.find("...' is not a screen"), std::string::npos) << warning;
    EXPECT_TRUE(printable_line(warning)) << warning;
}

// What a host opens with: the screen chosen, with its frame's and its
// picture's heights, the warning about a wrong choice on the console, once.
TEST(ScreenChoice, TheScreenOpenedHasItsHeightsAndAWrongChoiceIsSaidOnTheConsole)
{
    // The two heights differ only for the tall shape, whose 350 frame rows fill a picture of 480.
    struct opened_case {
        const char* value;
        host_adapter adapter;
        row_shape shape;
        int16_t frame_height, picture_height;
    };
    const opened_case cases[] = {
        {nullptr, HOST_ADAPTER_VGA, row_shape::square, 480, 480},
        {"ega", HOST_ADAPTER_EGA, row_shape::tall, 350, 480},
        {"ega-square", HOST_ADAPTER_EGA, row_shape::square, 350, 350},
        {"cga", HOST_ADAPTER_VGA, row_shape::square, 480, 480},
    };
    std::vector<screen_opened> opened;
    scripted_setup();
    // The screens are opened inside the run so that the warning lands in the console text the run
    // returns. The results are kept in opened and checked afterwards.
    scripted_check_at(0, [&] {
        for (const opened_case& c : cases) {
            opened.push_back(open_screen(c.value, "TEST_SCREEN"));
        }
    });
    scripted_stop_at(0);
    scripted_result result = scripted_run({"minehunt"});
    // Stops here if the check did not run for each case; the loop below would otherwise pass on an
    // empty list.
    ASSERT_EQ(opened.size(), std::size(cases));
    for (size_t i = 0; i < opened.size(); i++) {
        const opened_case& c = cases[i];
        const char* label = c.value != nullptr ? c.value : "(none)";
        EXPECT_EQ(opened[i].adapter, c.adapter) << label;
        EXPECT_EQ(opened[i].shape, c.shape) << label;
        EXPECT_EQ(opened[i].frame_height, c.frame_height) << label;
        EXPECT_EQ(opened[i].picture_height, c.picture_height) << label;
    }
    // Compares the whole console, so the three accepted values must have written nothing.
    EXPECT_EQ(result.console, "minehunt: TEST_SCREEN 'cga" + ACCEPTED);
}

// In the second title the space after \x94 ends the hex escape; an 'a' directly behind it would be
// read as another digit.
TEST(Titles, TheGameAndTheKeyAwaited)
{
    EXPECT_STREQ(window_title(false), "minehunt");
    // An em dash, U+2014, in UTF-8.
    EXPECT_STREQ(window_title(true), "minehunt \xE2\x80\x94 a key for a new game, Esc to quit");
}
