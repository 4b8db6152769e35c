// Keys of French, German and Russian keyboard layouts reaching the real game
// in its window: the X server's keymap set with setxkbmap (weston's X11
// backend takes it over for the Wayland desktop), each key sent by its
// keycode as the keyboard sends it, with its modifiers held by theirs. A key
// that types a character of the PC's set ends the game in play and starts a
// new one; Ctrl and Alt combinations go by the key's place, so those that
// give Esc end the program; a character the set lacks does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_fixture.h"

namespace {

// Keycodes of the evdev keymap every layout here is set on.
constexpr const char* LEFT_CTRL = "37";
constexpr const char* LEFT_ALT = "64";
constexpr const char* RIGHT_ALT = "108"; // AltGr where the layout makes it so

enum class outcome { new_game, nothing, program_ends };

struct layout_key_case {
    const char* name;
    const char* layout; // as setxkbmap names it
    const char* held;   // the modifier's keycode, or nullptr
    const char* keycode;
    outcome expected;
    bool dead_key = false; // the key is a dead key on the layout
};

void PrintTo(const layout_key_case& c, std::ostream* out)
{
    *out << c.name;
}

const layout_key_case cases[] = {
    // French: the top row types its symbols, é è ç à among them.
    {"FrenchAmpersand", "fr", nullptr, "10", outcome::new_game},
    {"FrenchEAcute", "fr", nullptr, "11", outcome::new_game},
    {"FrenchQuote", "fr", nullptr, "12", outcome::new_game},
    {"FrenchParenthesis", "fr", nullptr, "14", outcome::new_game},
    {"FrenchEGrave", "fr", nullptr, "16", outcome::new_game},
    {"FrenchUnderscore", "fr", nullptr, "17", outcome::new_game},
    {"FrenchCCedilla", "fr", nullptr, "18", outcome::new_game},
    {"FrenchAGrave", "fr", nullptr, "19", outcome::new_game},
    {"FrenchClosingParenthesis", "fr", nullptr, "20", outcome::new_game},
    {"FrenchAsterisk", "fr", nullptr, "51", outcome::new_game},
    {"FrenchExclamation", "fr", nullptr, "61", outcome::new_game},
    {"FrenchSquared", "fr", nullptr, "49", outcome::new_game},
    {"FrenchUGrave", "fr", nullptr, "48", outcome::new_game},
    {"FrenchAltGrTilde", "fr", RIGHT_ALT, "11", outcome::new_game},
    // Ctrl with the dead circumflex, where the US layout has [: Esc.
    {"FrenchCtrlCircumflexIsEsc", "fr", LEFT_CTRL, "34", outcome::program_ends, true},
    // German: ß and the umlauts; AltGr's ~ (Alt+] would be 0 and Esc) and €.
    {"GermanSharpS", "de", nullptr, "20", outcome::new_game},
    {"GermanUUmlaut", "de", nullptr, "34", outcome::new_game},
    {"GermanOUmlaut", "de", nullptr, "47", outcome::new_game},
    {"GermanAUmlaut", "de", nullptr, "48", outcome::new_game},
    {"GermanAltGrTilde", "de", RIGHT_ALT, "35", outcome::new_game},
    {"GermanAltGrAt", "de", RIGHT_ALT, "24", outcome::new_game},
    {"GermanAltGrEuroDoesNothing", "de", RIGHT_ALT, "26", outcome::nothing},
    {"GermanAltPlusIsAltBracketAndEnds", "de", LEFT_ALT, "35", outcome::program_ends},
    // Russian: Cyrillic letters are not in the set; Ctrl and Alt by place.
    {"RussianEfDoesNothing", "ru", nullptr, "38", outcome::nothing},
    {"RussianPeriod", "ru", nullptr, "61", outcome::new_game},
    {"RussianCtrlEf", "ru", LEFT_CTRL, "38", outcome::new_game},
    {"RussianCtrlHaIsEsc", "ru", LEFT_CTRL, "34", outcome::program_ends},
    {"RussianAltHardSignIsAltBracketAndEnds", "ru", LEFT_ALT, "35", outcome::program_ends},
    {"RussianRightAltEfIsAlt", "ru", RIGHT_ALT, "38", outcome::new_game},
};

class WindowKeyboardLayout : public window_test, public ::testing::WithParamInterface<layout_key_case> {};

TEST_P(WindowKeyboardLayout, KeyGivesWhatTheLayoutTypes)
{
    if (!current_desktop().launcher.empty()) {
        GTEST_SKIP() << "Wine makes a Windows layout of its own from the X keymap; the Windows host's keys are "
                        "checked against the key table";
    }
    const layout_key_case& key = GetParam();
    if (key.dead_key && plays_on_wayland()) {
        // SDL 2.26 on Wayland feeds every key to its composing first, and a
        // dead key it takes there, with Ctrl too, sends no key-down at all.
        GTEST_SKIP() << "SDL's Wayland driver sends no key-down for a dead key";
    }
    program_output set = run_x_program(display(), {"setxkbmap", "-display", display(), key.layout});
    ASSERT_EQ(set.status, 0) << "setxkbmap " << key.layout << ": " << set.err;
    program_output query = run_x_program(display(), {"setxkbmap", "-display", display(), "-query"});
    ASSERT_NE(query.out.find(std::string("layout:     ") + key.layout), std::string::npos) << query.out;

    start({"5", "5", "-1"});
    ASSERT_FALSE(HasFatalFailure());
    board_geometry board = board_of(5, 5);
    // A mark on the board, which a new game takes away. The click gives the
    // window the keyboard on Wayland too.
    point_at_square(board, 0, 0, 12, 12);
    xdotool({"click", "3"});
    ASSERT_TRUE(wait_for_picture([&](const frame_picture& frame) {
        return mark_of(frame, board, 0, 0) == square_mark::mine;
    })) << "no mark after a right click";

    std::vector<std::string> press;
    if (key.held != nullptr) {
        press = {"keydown", key.held, "key", key.keycode, "keyup", key.held};
    } else {
        press = {"key", key.keycode};
    }
    xdotool(press);

    switch (key.expected) {
    case outcome::program_ends: expect_exit_status(0); return;
    case outcome::new_game:
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return mark_of(frame, board, 0, 0) == square_mark::none && every_square(frame, board, square_look::raised);
        })) << "no new game after the key" << board_map(last_picture(), board);
        break;
    case outcome::nothing:
        // Two right clicks after the key: the first is read no earlier than
        // the key, and the game tests for a key before it reads the mouse
        // again, so by the second click's mark a key that started a game
        // would have taken the first mark away.
        point_at_square(board, 4, 4, 12, 12);
        xdotool({"click", "3"});
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return mark_of(frame, board, 4, 4) == square_mark::mine;
        })) << "no mark after a right click" << board_map(last_picture(), board);
        xdotool({"click", "3"});
        EXPECT_TRUE(wait_for_picture([&](const frame_picture& frame) {
            return mark_of(frame, board, 4, 4) == square_mark::maybe;
        })) << "no second mark after a right click" << board_map(last_picture(), board);
        EXPECT_EQ(mark_of(last_picture(), board, 0, 0), square_mark::mine)
            << "the key started a new game" << board_map(last_picture(), board);
        break;
    }
    EXPECT_FALSE(game().ended()) << "the key ended the program";
    xdotool({"key", "Escape"});
    expect_exit_status(0);
}

INSTANTIATE_TEST_SUITE_P(, WindowKeyboardLayout, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<layout_key_case>& param) { return param.param.name; });

} // namespace
