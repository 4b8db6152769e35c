// What a host's key table gives for a key-down: the kind of code a PC
// keyboard read hands a program for it, and the code. The window's table
// (by SDL's scancodes) and the Windows one (by the PC's own scan codes) both
// give these, so the two are checked against one list of keys.
#pragma once

#include <cstdint>

enum class pc_key_kind : uint8_t {
    none,     // nothing from its key-down: characters come as text, modifiers give nothing
    plain,    // one code: Escape, Enter, Backspace, Tab
    extended, // 0 and then the code: arrows, Home, F1 and the like
    keypad,   // extended, but only while NumLock is off (with it on the keypad types digits)
};

struct pc_key {
    pc_key_kind kind;
    uint8_t code;
};

constexpr pc_key plain(uint8_t code)
{
    return pc_key{pc_key_kind::plain, code};
}

constexpr pc_key extended(uint8_t code)
{
    return pc_key{pc_key_kind::extended, code};
}

constexpr pc_key keypad(uint8_t code)
{
    return pc_key{pc_key_kind::keypad, code};
}
