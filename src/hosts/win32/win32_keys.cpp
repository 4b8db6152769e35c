// The scan code table behind pc_key_for_scan. The scan codes are the PC's
// own (set 1), which is also what the program is handed after a 0 for most
// keys; the grey keys share their codes with the keypad's and are told
// apart by the extended flag. Keys that type characters are not here: their
// characters come from WM_CHAR, as the keyboard layout gives them.
#include "hosts/win32/win32_keys.h"

#include <array>
#include <cstddef>

namespace {

struct table_entry {
    uint8_t scan;
    bool extended;
    pc_key key;
};

constexpr table_entry entries[] = {
    {0x01, false, plain(27)}, // Escape
    {0x1C, false, plain(13)}, // Enter
    {0x1C, true, plain(13)},  // the keypad's Enter
    {0x0E, false, plain(8)},  // Backspace
    {0x0F, false, plain(9)},  // Tab

    // The grey keys between the letters and the keypad.
    {0x48, true, extended(72)}, // Up
    {0x50, true, extended(80)}, // Down
    {0x4B, true, extended(75)}, // Left
    {0x4D, true, extended(77)}, // Right
    {0x47, true, extended(71)}, // Home
    {0x4F, true, extended(79)}, // End
    {0x49, true, extended(73)}, // Page Up
    {0x51, true, extended(81)}, // Page Down
    {0x52, true, extended(82)}, // Insert
    {0x53, true, extended(83)}, // Delete

    // F1 to F10 are handed over as their scan codes; F11 and F12 came later
    // and were given codes of their own.
    {0x3B, false, extended(59)},
    {0x3C, false, extended(60)},
    {0x3D, false, extended(61)},
    {0x3E, false, extended(62)},
    {0x3F, false, extended(63)},
    {0x40, false, extended(64)},
    {0x41, false, extended(65)},
    {0x42, false, extended(66)},
    {0x43, false, extended(67)},
    {0x44, false, extended(68)},
    {0x57, false, extended(133)},
    {0x58, false, extended(134)},

    // The keypad's second meanings, printed under its digits.
    {0x48, false, keypad(72)}, // 8
    {0x50, false, keypad(80)}, // 2
    {0x4B, false, keypad(75)}, // 4
    {0x4D, false, keypad(77)}, // 6
    {0x47, false, keypad(71)}, // 7
    {0x4F, false, keypad(79)}, // 1
    {0x49, false, keypad(73)}, // 9
    {0x51, false, keypad(81)}, // 3
    {0x52, false, keypad(82)}, // 0
    {0x53, false, keypad(83)}, // .
    {0x4C, false, keypad(76)}, // 5
};

// Indexed by scan code, the extended keys in the upper half.
constexpr std::array<pc_key, 512> build_table()
{
    std::array<pc_key, 512> table{};
    for (const table_entry& entry : entries) {
        table[static_cast<std::size_t>(entry.scan) + (entry.extended ? 256U : 0U)] = entry.key;
    }
    return table;
}

constexpr std::array<pc_key, 512> table = build_table();

} // namespace

pc_key pc_key_for_scan(uint8_t scan, bool is_extended)
{
    return table[static_cast<std::size_t>(scan) + (is_extended ? 256U : 0U)];
}
