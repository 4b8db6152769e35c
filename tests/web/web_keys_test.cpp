// The web host's keys. Every key the window host maps must give the same
// PC codes in the browser, found by the browser's names for it; characters
// come from the key's value, Ctrl with a letter gives 1 to 26, and keys that
// type nothing the console reports give nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/sdl/sdl_keys.h"
#include "hosts/web/web_keys.h"

namespace {

// A key as both hosts name it: the browser's value and position for it
// (the keypad's with NumLock off), and SDL's scancode.
struct named_key {
    const char* key;
    const char* code;
    SDL_Scancode scancode;
};

const named_key both_name[] = {
    {"Escape", "Escape", SDL_SCANCODE_ESCAPE},
    {"Enter", "Enter", SDL_SCANCODE_RETURN},
    {"Enter", "NumpadEnter", SDL_SCANCODE_KP_ENTER},
    {"Backspace", "Backspace", SDL_SCANCODE_BACKSPACE},
    {"Tab", "Tab", SDL_SCANCODE_TAB},
    {"ArrowUp", "ArrowUp", SDL_SCANCODE_UP},
    {"ArrowDown", "ArrowDown", SDL_SCANCODE_DOWN},
    {"ArrowLeft", "ArrowLeft", SDL_SCANCODE_LEFT},
    {"ArrowRight", "ArrowRight", SDL_SCANCODE_RIGHT},
    {"Home", "Home", SDL_SCANCODE_HOME},
    {"End", "End", SDL_SCANCODE_END},
    {"PageUp", "PageUp", SDL_SCANCODE_PAGEUP},
    {"PageDown", "PageDown", SDL_SCANCODE_PAGEDOWN},
    {"Insert", "Insert", SDL_SCANCODE_INSERT},
    {"Delete", "Delete", SDL_SCANCODE_DELETE},
    {"F1", "F1", SDL_SCANCODE_F1},
    {"F2", "F2", SDL_SCANCODE_F2},
    {"F3", "F3", SDL_SCANCODE_F3},
    {"F4", "F4", SDL_SCANCODE_F4},
    {"F5", "F5", SDL_SCANCODE_F5},
    {"F6", "F6", SDL_SCANCODE_F6},
    {"F7", "F7", SDL_SCANCODE_F7},
    {"F8", "F8", SDL_SCANCODE_F8},
    {"F9", "F9", SDL_SCANCODE_F9},
    {"F10", "F10", SDL_SCANCODE_F10},
    {"F11", "F11", SDL_SCANCODE_F11},
    {"F12", "F12", SDL_SCANCODE_F12},
    {"ArrowUp", "Numpad8", SDL_SCANCODE_KP_8},
    {"ArrowDown", "Numpad2", SDL_SCANCODE_KP_2},
    {"ArrowLeft", "Numpad4", SDL_SCANCODE_KP_4},
    {"ArrowRight", "Numpad6", SDL_SCANCODE_KP_6},
    {"Home", "Numpad7", SDL_SCANCODE_KP_7},
    {"End", "Numpad1", SDL_SCANCODE_KP_1},
    {"PageUp", "Numpad9", SDL_SCANCODE_KP_9},
    {"PageDown", "Numpad3", SDL_SCANCODE_KP_3},
    {"Insert", "Numpad0", SDL_SCANCODE_KP_0},
    {"Delete", "NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
    {"Clear", "Numpad5", SDL_SCANCODE_KP_5},
};

std::vector<int> codes_of(const pc_codes& codes)
{
    return std::vector<int>(codes.codes, codes.codes + codes.count);
}

// What the window host posts for a key-down of this scancode (NumLock off).
std::vector<int> window_codes(SDL_Scancode scancode)
{
    pc_key key = pc_key_for(scancode);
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
