// Our table from the scan codes Windows reports with a key (bits 16 to 23 of
// a key message's lParam, and its extended-key flag, bit 24) to the codes a
// PC keyboard read hands a program. Plain C++ without the Windows headers,
// so it builds and is tested beside the other hosts' tables on any system.
#pragma once

#include <cstdint>

enum class scan_key_kind : uint8_t {
    none,     // nothing from its key-down: characters come as WM_CHAR, modifiers give nothing
    plain,    // one code: Escape, Enter, Backspace, Tab
    extended, // 0 and then the code: arrows, Home, F1 and the like
    keypad,   // extended, but only while NumLock is off (with it on the keypad types digits)
};

struct scan_key {
    scan_key_kind kind;
    uint8_t code;
};

// The key with this scan code, extended when the key message's extended
// flag is set (the grey arrows and navigation keys, the keypad's Enter).
scan_key pc_key_for_scan(uint8_t scan, bool extended);
