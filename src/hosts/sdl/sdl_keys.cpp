// The scancode table behind pc_key_for. Only keys whose meaning does not
// depend on the keyboard layout are here; everything that types a character
// arrives as text input instead.
#include "hosts/sdl/sdl_keys.h"

#include <array>

namespace {

// A short list of scancode and key pairs is spread, during compilation, into an array indexed by
// scancode, so a lookup at run time is one bounds check and one read. The list is the only place
// to edit; the array follows from it and never changes while the program runs.
struct table_entry {
    SDL_Scancode scancode;
    pc_key key;
};

// Rows may stand in any order, and two scancodes may share a key, as Return and keypad Enter both
// give plain(13).
constexpr table_entry entries[] = {
    {SDL_SCANCODE_ESCAPE, plain(27)},
    {SDL_SCANCODE_RETURN, plain(13)},
    {SDL_SCANCODE_KP_ENTER, plain(13)},
    {SDL_SCANCODE_BACKSPACE, plain(8)},
    {SDL_SCANCODE_TAB, plain(9)},

    {SDL_SCANCODE_UP, extended(72)},
    {SDL_SCANCODE_DOWN, extended(80)},
    {SDL_SCANCODE_LEFT, extended(75)},
    {SDL_SCANCODE_RIGHT, extended(77)},
    {SDL_SCANCODE_HOME, extended(71)},
    {SDL_SCANCODE_END, extended(79)},
    {SDL_SCANCODE_PAGEUP, extended(73)},
    {SDL_SCANCODE_PAGEDOWN, extended(81)},
    {SDL_SCANCODE_INSERT, extended(82)},
    {SDL_SCANCODE_DELETE, extended(83)},

    {SDL_SCANCODE_F1, extended(59)},
    {SDL_SCANCODE_F2, extended(60)},
    {SDL_SCANCODE_F3, extended(61)},
    {SDL_SCANCODE_F4, extended(62)},
    {SDL_SCANCODE_F5, extended(63)},
    {SDL_SCANCODE_F6, extended(64)},
    {SDL_SCANCODE_F7, extended(65)},
    {SDL_SCANCODE_F8, extended(66)},
    {SDL_SCANCODE_F9, extended(67)},
    {SDL_SCANCODE_F10, extended(68)},
    {SDL_SCANCODE_F11, extended(133)},
    {SDL_SCANCODE_F12, extended(134)},

    // The keypad's second meanings, printed under its digits.
    {SDL_SCANCODE_KP_8, keypad(72)},
    {SDL_SCANCODE_KP_2, keypad(80)},
    {SDL_SCANCODE_KP_4, keypad(75)},
    {SDL_SCANCODE_KP_6, keypad(77)},
    {SDL_SCANCODE_KP_7, keypad(71)},
    {SDL_SCANCODE_KP_1, keypad(79)},
    {SDL_SCANCODE_KP_9, keypad(73)},
    {SDL_SCANCODE_KP_3, keypad(81)},
    {SDL_SCANCODE_KP_0, keypad(82)},
    {SDL_SCANCODE_KP_PERIOD, keypad(83)},
    {SDL_SCANCODE_KP_5, keypad(76)},
};

constexpr std::array<pc_key, SDL_NUM_SCANCODES> build_table()
{
    // The braces value-initialise every element, so a scancode without a row reads as pc_key{}.
    std::array<pc_key, SDL_NUM_SCANCODES> table{};
    for (const table_entry& entry : entries) {
        // Escape, scancode 41, puts plain(27) in table[41]. A scancode listed twice would keep its
        // later row; one past the end would stop the build, as this runs in a constant expression.
        table[static_cast<size_t>(entry.scancode)] = entry.key;
    }
    return table;
}

constexpr std::array<pc_key, SDL_NUM_SCANCODES> table = build_table();

} // namespace

pc_key pc_key_for(SDL_Scancode scancode)
{
    auto index = static_cast<size_t>(scancode);
    // The cast makes a negative scancode a huge index, so this one comparison rejects values off
    // either end.
    if (index >= table.size()) {
        return pc_key{pc_key_kind::none, 0};
    }
    return table[index];
}
