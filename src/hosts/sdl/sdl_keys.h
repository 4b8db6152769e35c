// Our table from SDL's scancodes (the USB keyboard usage numbers) to the
// codes a PC keyboard read hands a program: a plain character code for keys
// such as Escape, or an extended key's scan code that follows a 0.
#pragma once

#include <SDL.h>

#include <cstdint>

enum class pc_key_kind : uint8_t {
    none,     // not a key the console reports from its key-down (letters come as text)
    plain,    // one code: Escape, Return, Backspace, Tab
    extended, // 0 and then the code: arrows, Home, F1 and the like
    keypad,   // extended, but only while NumLock is off (with it on the keypad types digits)
};

struct pc_key {
    pc_key_kind kind;
    uint8_t code;
};

pc_key pc_key_for(SDL_Scancode scancode);
