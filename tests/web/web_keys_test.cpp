// The hosts' keys against one table. Every key the window host maps must
// give the same PC codes in the browser, found by the browser's names for
// it, and in the Windows host, found by its scan code; characters
// come from the key's value, Ctrl with a letter gives 1 to 26, and keys that
// type nothing the console reports give nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/sdl/sdl_keys.h"
#include "hosts/web/web_keys.h"
#include "hosts/win32/win32_keys.h"

namespace {

// A key as the three hosts name it: the browser's value and position for it
// (the keypad's with NumLock off), SDL's scancode, and the PC scan code with
// the extended flag that Windows reports.
struct named_key {
    const char* key;
    const char* code;
    SDL_Scancode scancode;
    uint8_t scan;
    bool grey; // the extended flag: a grey key, or the keypad's Enter
};

const named_key both_name[] = {
    {"Escape", "Escape", SDL_SCANCODE_ESCAPE, 0x01, false},
    {"Enter", "Enter", SDL_SCANCODE_RETURN, 0x1C, false},
    {"Enter", "NumpadEnter", SDL_SCANCODE_KP_ENTER, 0x1C, true},
    {"Backspace", "Backspace", SDL_SCANCODE_BACKSPACE, 0x0E, false},
    {"Tab", "Tab", SDL_SCANCODE_TAB, 0x0F, false},
    {"ArrowUp", "ArrowUp", SDL_SCANCODE_UP, 0x48, true},
    {"ArrowDown", "ArrowDown", SDL_SCANCODE_DOWN, 0x50, true},
    {"ArrowLeft", "ArrowLeft", SDL_SCANCODE_LEFT, 0x4B, true},
    {"ArrowRight", "ArrowRight", SDL_SCANCODE_RIGHT, 0x4D, true},
    {"Home", "Home", SDL_SCANCODE_HOME, 0x47, true},
    {"End", "End", SDL_SCANCODE_END, 0x4F, true},
    {"PageUp", "PageUp", SDL_SCANCODE_PAGEUP, 0x49, true},
    {"PageDown", "PageDown", SDL_SCANCODE_PAGEDOWN, 0x51, true},
    {"Insert", "Insert", SDL_SCANCODE_INSERT, 0x52, true},
    {"Delete", "Delete", SDL_SCANCODE_DELETE, 0x53, true},
    {"F1", "F1", SDL_SCANCODE_F1, 0x3B, false},
    {"F2", "F2", SDL_SCANCODE_F2, 0x3C, false},
    {"F3", "F3", SDL_SCANCODE_F3, 0x3D, false},
    {"F4", "F4", SDL_SCANCODE_F4, 0x3E, false},
    {"F5", "F5", SDL_SCANCODE_F5, 0x3F, false},
    {"F6", "F6", SDL_SCANCODE_F6, 0x40, false},
    {"F7", "F7", SDL_SCANCODE_F7, 0x41, false},
    {"F8", "F8", SDL_SCANCODE_F8, 0x42, false},
    {"F9", "F9", SDL_SCANCODE_F9, 0x43, false},
    {"F10", "F10", SDL_SCANCODE_F10, 0x44, false},
    {"F11", "F11", SDL_SCANCODE_F11, 0x57, false},
    {"F12", "F12", SDL_SCANCODE_F12, 0x58, false},
    {"ArrowUp", "Numpad8", SDL_SCANCODE_KP_8, 0x48, false},
    {"ArrowDown", "Numpad2", SDL_SCANCODE_KP_2, 0x50, false},
    {"ArrowLeft", "Numpad4", SDL_SCANCODE_KP_4, 0x4B, false},
    {"ArrowRight", "Numpad6", SDL_SCANCODE_KP_6, 0x4D, false},
    {"Home", "Numpad7", SDL_SCANCODE_KP_7, 0x47, false},
    {"End", "Numpad1", SDL_SCANCODE_KP_1, 0x4F, false},
    {"PageUp", "Numpad9", SDL_SCANCODE_KP_9, 0x49, false},
    {"PageDown", "Numpad3", SDL_SCANCODE_KP_3, 0x51, false},
    {"Insert", "Numpad0", SDL_SCANCODE_KP_0, 0x52, false},
    {"Delete", "NumpadDecimal", SDL_SCANCODE_KP_PERIOD, 0x53, false},
    {"Clear", "Numpad5", SDL_SCANCODE_KP_5, 0x4C, false},
};

std::vector<int> codes_of(const pc_codes& codes)
{
    return std::vector<int>(codes.codes, codes.codes + codes.count);
}

// What a host posts for a key its table gives (NumLock off).
std::vector<int> posted_codes(pc_key key)
{
    switch (key.kind) {
    case pc_key_kind::plain:
        return {key.code};
    case pc_key_kind::extended:
    case pc_key_kind::keypad:
        return {0, key.code};
    case pc_key_kind::none:
        break;
    }
    return {};
}

// What the window host posts for a key-down of this scancode.
std::vector<int> window_codes(SDL_Scancode scancode)
{
    return posted_codes(pc_key_for(scancode));
}

// What the Windows host posts for a key-down of this scan code.
std::vector<int> windows_codes(uint8_t scan, bool grey)
{
    return posted_codes(pc_key_for_scan(scan, grey));
}

} // namespace

TEST(WebKeys, EveryKeyTheWindowMapsGivesTheSameCodes)
{
    for (const named_key& k : both_name) {
        std::vector<int> expected = window_codes(k.scancode);
        ASSERT_FALSE(expected.empty()) << k.code;
        EXPECT_EQ(codes_of(pc_codes_for_key(k.key, k.code, false, false)), expected) << k.code;
        // Ctrl, Alt and Shift change none of them, in either host.
        EXPECT_EQ(codes_of(pc_codes_for_key(k.key, k.code, true, false)), expected) << "Ctrl+" << k.code;
        EXPECT_EQ(codes_of(pc_codes_for_key(k.key, k.code, false, true)), expected) << "Alt+" << k.code;
    }
}

TEST(WebKeys, PrintableCharactersAreTheirOwnCodes)
{
    for (int c = 32; c <= 126; c++) {
        std::string key(1, static_cast<char>(c));
        EXPECT_EQ(codes_of(pc_codes_for_key(key.c_str(), "KeyQ", false, false)), std::vector<int>{c}) << key;
    }
    // NumLock on: the keypad types its digits.
    EXPECT_EQ(codes_of(pc_codes_for_key("8", "Numpad8", false, false)), std::vector<int>{'8'});
    EXPECT_EQ(codes_of(pc_codes_for_key(".", "NumpadDecimal", false, false)), std::vector<int>{'.'});
}

TEST(WebKeys, CtrlWithALetterGivesItsControlCode)
{
    for (char letter = 'a'; letter <= 'z'; letter++) {
        int expected = letter - 'a' + 1;
        std::string lower(1, letter);
        std::string upper(1, static_cast<char>(letter - 'a' + 'A'));
        EXPECT_EQ(codes_of(pc_codes_for_key(lower.c_str(), "KeyQ", true, false)), std::vector<int>{expected});
        EXPECT_EQ(codes_of(pc_codes_for_key(upper.c_str(), "KeyQ", true, false)), std::vector<int>{expected})
            << "with Shift";
        EXPECT_TRUE(codes_of(pc_codes_for_key(lower.c_str(), "KeyQ", true, true)).empty()) << "Ctrl+Alt+" << letter;
        EXPECT_TRUE(codes_of(pc_codes_for_key(lower.c_str(), "KeyQ", false, true)).empty()) << "Alt+" << letter;
    }
    EXPECT_TRUE(codes_of(pc_codes_for_key("1", "Digit1", true, false)).empty()) << "Ctrl with a digit";
}

TEST(WebKeys, KeysThatTypeNothingReportedGiveNothing)
{
    const char* const silent[][2] = {
        {"Shift", "ShiftLeft"},   {"Control", "ControlLeft"}, {"Alt", "AltLeft"},   {"Meta", "MetaLeft"},
        {"CapsLock", "CapsLock"}, {"Dead", "BracketLeft"},    {"\xC3\xA9", "Digit2"}, {"", ""},
    };
    for (const auto& k : silent) {
        EXPECT_TRUE(codes_of(pc_codes_for_key(k[0], k[1], false, false)).empty()) << k[1];
    }
}

TEST(Win32Keys, EveryKeyTheWindowMapsGivesTheSameCodesByItsScanCode)
{
    for (const named_key& k : both_name) {
        std::vector<int> expected = window_codes(k.scancode);
        ASSERT_FALSE(expected.empty()) << k.code;
        EXPECT_EQ(windows_codes(k.scan, k.grey), expected) << k.code;
        // The keypad keys wait for NumLock to be off, in both hosts.
        bool keypad_sdl = pc_key_for(k.scancode).kind == pc_key_kind::keypad;
        bool keypad_windows = pc_key_for_scan(k.scan, k.grey).kind == pc_key_kind::keypad;
        EXPECT_EQ(keypad_windows, keypad_sdl) << k.code;
    }
}

TEST(Win32Keys, KeysThatTypeCharactersOrNothingGiveNothingByScanCode)
{
    // Letters, digits and punctuation (their characters come as WM_CHAR),
    // Shift, Ctrl, Alt, Caps Lock, NumLock, the Windows keys and the menu key.
    const uint8_t silent[][2] = {
        {0x10, 0}, {0x1E, 0}, {0x02, 0}, {0x0B, 0}, {0x39, 0}, {0x1A, 0}, {0x2A, 0}, {0x36, 0}, {0x1D, 0},
        {0x1D, 1}, {0x38, 0}, {0x38, 1}, {0x3A, 0}, {0x45, 0}, {0x5B, 1}, {0x5C, 1}, {0x5D, 1}, {0x00, 0},
    };
    for (const auto& k : silent) {
        EXPECT_TRUE(windows_codes(k[0], k[1] != 0).empty()) << "scan code " << int(k[0]) << (k[1] ? " extended" : "");
    }
}
