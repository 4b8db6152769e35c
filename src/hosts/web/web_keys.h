// The browser's keys as the codes a PC keyboard read hands a program: a
// printable character, Esc, Enter, Backspace, Tab, Ctrl with a letter, or an
// extended key's scan code after a 0. Plain C++, so it builds and is tested
// outside the browser too.
#pragma once

#include <cstdint>

struct pc_codes {
    uint8_t count; // 0: the key types nothing the console reports
    uint8_t codes[2];
};

// One key-down as the page reports it: the key's value (a character, or a
// name such as "ArrowUp"), its physical position (such as "Numpad8") and the
// modifiers held.
pc_codes pc_codes_for_key(const char* key, const char* code, bool ctrl, bool alt);
