// The key table against the PC's keyboard read, for every host's name of
// every key. The expected codes are written here as the PC's BIOS handed
// them over, one 16-bit word a key (the scan code high, the character low):
// a word whose low byte is 0 (or E0, the 101-key keyboard's grey keys)
// reached the program as 0 and then the high byte, any other word as its low
// byte. The hosts' names come from their own headers where this system has
// them (SDL's scancodes, X's keysyms); the PC scan codes Windows reports and
// the page's KeyboardEvent.code names are written out.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/common/key_table.h"

#ifdef KEY_TEST_SDL
#include <SDL_keycode.h>
#include <SDL_scancode.h>
#define S(name) static_cast<int32_t>(SDL_SCANCODE_##name)
#else
#define S(name) int32_t{-1}
#endif
#ifdef KEY_TEST_X11
#define XK_TECHNICAL // the technical and box-drawing keysyms too
#define XK_SPECIAL
#include <X11/keysym.h>
// Same pasting for X's keysyms. The rows name what the key gives without modifiers: the small
// letter for a letter key, and KP_Home rather than KP_7 for the keypad.
#define X(name) static_cast<uint32_t>(XK_##name)
#else
// The marker is all ones and not 0, since 0 already means that the host has no such key.
#define X(name) uint32_t{0xFFFFFFFF}
#endif

namespace {

// What the PC gave for a key with given modifiers: a BIOS word, nothing,
// the character the layout types, or (for the window's own keys) the
// fullscreen switch.
struct expected_cell {
    enum { word, none, text, fullscreen } kind;
    // Holds a value only when kind is word; the three constants below leave it 0.
    uint16_t bios;
};
constexpr expected_cell W(uint16_t bios)
{
    return expected_cell{expected_cell::word, bios};
}
constexpr expected_cell NONE{expected_cell::none, 0};
constexpr expected_cell TEXT{expected_cell::text, 0};
constexpr expected_cell FULL{expected_cell::fullscreen, 0};

// One row holds a key's name on each host and what the program should get for it in four modifier
// states. The expectations are the same for all hosts, so a difference between two hosts shows up
// as a failure of one of them.
struct key_case {
    const char* label;
    int32_t sdl;     // -1: not checked on this system; 0: no such key
    uint32_t x11;    // 0xFFFFFFFF: not checked; 0: no such key
    int scan;        // -1: no such key
    // Tells apart keys that share a scan code: 0x1C is Enter without it and the keypad's Enter
    // with it, 0x47 is keypad 7 without it and Home with it.
    bool extended;
    const char* dom; // nullptr: no such key
    bool keypad;     // NumLock swaps normal and Shift
    // Ctrl+Shift and Alt+Shift have no cell of their own: they use ctrl and alt.
    expected_cell normal, shift, ctrl, alt;
};

// To read a cell, look at its low byte. Alt+A is 0x1E00, low byte 0, so the program reads 0 and
// then 0x1E = 30. Ctrl+A is 0x1E01 and arrives as the single code 1. The grey Up key's 0x48E0
// arrives as 0 and 72, the same as keypad 8's 0x4800. The keypad's Enter, 0xE00D, has its E0 in
// the high byte, so it is plain 13.
const key_case keys[] = {
    {"Esc", S(ESCAPE), X(Escape), 0x01, false, "Escape", false, W(0x011B), W(0x011B), W(0x011B), NONE},
    {"1", S(1), X(1), 0x02, false, "Digit1", false, TEXT, TEXT, NONE, W(0x7800)},
    {"2", S(2), X(2), 0x03, false, "Digit2", false, TEXT, TEXT, W(0x0300), W(0x7900)},
    {"3", S(3), X(3), 0x04, false, "Digit3", false, TEXT, TEXT, NONE, W(0x7A00)},
    {"4", S(4), X(4), 0x05, false, "Digit4", false, TEXT, TEXT, NONE, W(0x7B00)},
    {"5", S(5), X(5), 0x06, false, "Digit5", false, TEXT, TEXT, NONE, W(0x7C00)},
    {"6", S(6), X(6), 0x07, false, "Digit6", false, TEXT, TEXT, W(0x071E), W(0x7D00)},
    {"7", S(7), X(7), 0x08, false, "Digit7", false, TEXT, TEXT, NONE, W(0x7E00)},
    {"8", S(8), X(8), 0x09, false, "Digit8", false, TEXT, TEXT, NONE, W(0x7F00)},
    {"9", S(9), X(9), 0x0A, false, "Digit9", false, TEXT, TEXT, NONE, W(0x8000)},
    {"0", S(0), X(0), 0x0B, false, "Digit0", false, TEXT, TEXT, NONE, W(0x8100)},
    {"-", S(MINUS), X(minus), 0x0C, false, "Minus", false, TEXT, TEXT, W(0x0C1F), W(0x8200)},
    {"=", S(EQUALS), X(equal), 0x0D, false, "Equal", false, TEXT, TEXT, NONE, W(0x8300)},
    {"Backspace", S(BACKSPACE), X(BackSpace), 0x0E, false, "Backspace", false, W(0x0E08), W(0x0E08), W(0x0E7F),
     W(0x0E00)},
    {"Tab", S(TAB), X(Tab), 0x0F, false, "Tab", false, W(0x0F09), W(0x0F00), W(0x9400), NONE},
    {"Q", S(Q), X(q), 0x10, false, "KeyQ", false, TEXT, TEXT, W(0x1011), W(0x1000)},
    {"W", S(W), X(w), 0x11, false, "KeyW", false, TEXT, TEXT, W(0x1117), W(0x1100)},
    {"E", S(E), X(e), 0x12, false, "KeyE", false, TEXT, TEXT, W(0x1205), W(0x1200)},
    {"R", S(R), X(r), 0x13, false, "KeyR", false, TEXT, TEXT, W(0x1312), W(0x1300)},
    {"T", S(T), X(t), 0x14, false, "KeyT", false, TEXT, TEXT, W(0x1414), W(0x1400)},
    {"Y", S(Y), X(y), 0x15, false, "KeyY", false, TEXT, TEXT, W(0x1519), W(0x1500)},
    {"U", S(U), X(u), 0x16, false, "KeyU", false, TEXT, TEXT, W(0x1615), W(0x1600)},
    {"I", S(I), X(i), 0x17, false, "KeyI", false, TEXT, TEXT, W(0x1709), W(0x1700)},
    {"O", S(O), X(o), 0x18, false, "KeyO", false, TEXT, TEXT, W(0x180F), W(0x1800)},
    {"P", S(P), X(p), 0x19, false, "KeyP", false, TEXT, TEXT, W(0x1910), W(0x1900)},
    {"[", S(LEFTBRACKET), X(bracketleft), 0x1A, false, "BracketLeft", false, TEXT, TEXT, W(0x1A1B), W(0x1A00)},
    {"]", S(RIGHTBRACKET), X(bracketright), 0x1B, false, "BracketRight", false, TEXT, TEXT, W(0x1B1D),
     W(0x1B00)},
    {"Enter", S(RETURN), X(Return), 0x1C, false, "Enter", false, W(0x1C0D), W(0x1C0D), W(0x1C0A), FULL},
    {"A", S(A), X(a), 0x1E, false, "KeyA", false, TEXT, TEXT, W(0x1E01), W(0x1E00)},
    {"S", S(S), X(s), 0x1F, false, "KeyS", false, TEXT, TEXT, W(0x1F13), W(0x1F00)},
    {"D", S(D), X(d), 0x20, false, "KeyD", false, TEXT, TEXT, W(0x2004), W(0x2000)},
    {"F", S(F), X(f), 0x21, false, "KeyF", false, TEXT, TEXT, W(0x2106), W(0x2100)},
    {"G", S(G), X(g), 0x22, false, "KeyG", false, TEXT, TEXT, W(0x2207), W(0x2200)},
    {"H", S(H), X(h), 0x23, false, "KeyH", false, TEXT, TEXT, W(0x2308), W(0x2300)},
    {"J", S(J), X(j), 0x24, false, "KeyJ", false, TEXT, TEXT, W(0x240A), W(0x2400)},
    {"K", S(K), X(k), 0x25, false, "KeyK", false, TEXT, TEXT, W(0x250B), W(0x2500)},
    {"L", S(L), X(l), 0x26, false, "KeyL", false, TEXT, TEXT, W(0x260C), W(0x2600)},
    {";", S(SEMICOLON), X(semicolon), 0x27, false, "Semicolon", false, TEXT, TEXT, NONE, W(0x2700)},
    {"'", S(APOSTROPHE), X(apostrophe), 0x28, false, "Quote", false, TEXT, TEXT, NONE, W(0x2800)},
    {"`", S(GRAVE), X(grave), 0x29, false, "Backquote", false, TEXT, TEXT, NONE, W(0x2900)},
    {"\\", S(BACKSLASH), X(backslash), 0x2B, false, "Backslash", false, TEXT, TEXT, W(0x2B1C), W(0x2B00)},
    {"# (ISO)", S(NONUSHASH), X(numbersign), -1, false, "IntlHash", false, TEXT, TEXT, W(0x2B1C), W(0x2B00)},
    {"Z", S(Z), X(z), 0x2C, false, "KeyZ", false, TEXT, TEXT, W(0x2C1A), W(0x2C00)},
    {"X", S(X), X(x), 0x2D, false, "KeyX", false, TEXT, TEXT, W(0x2D18), W(0x2D00)},
    {"C", S(C), X(c), 0x2E, false, "KeyC", false, TEXT, TEXT, W(0x2E03), W(0x2E00)},
    {"V", S(V), X(v), 0x2F, false, "KeyV", false, TEXT, TEXT, W(0x2F16), W(0x2F00)},
    {"B", S(B), X(b), 0x30, false, "KeyB", false, TEXT, TEXT, W(0x3002), W(0x3000)},
    {"N", S(N), X(n), 0x31, false, "KeyN", false, TEXT, TEXT, W(0x310E), W(0x3100)},
    {"M", S(M), X(m), 0x32, false, "KeyM", false, TEXT, TEXT, W(0x320D), W(0x3200)},
    {",", S(COMMA), X(comma), 0x33, false, "Comma", false, TEXT, TEXT, NONE, W(0x3300)},
    {".", S(PERIOD), X(period), 0x34, false, "Period", false, TEXT, TEXT, NONE, W(0x3400)},
    {"/", S(SLASH), X(slash), 0x35, false, "Slash", false, TEXT, TEXT, NONE, W(0x3500)},
    {"< (ISO)", S(NONUSBACKSLASH), X(less), 0x56, false, "IntlBackslash", false, TEXT, TEXT, NONE, NONE},
    {"Space", S(SPACE), X(space), 0x39, false, "Space", false, TEXT, TEXT, W(0x3920), NONE},
    {"F1", S(F1), X(F1), 0x3B, false, "F1", false, W(0x3B00), W(0x5400), W(0x5E00), W(0x6800)},
    {"F2", S(F2), X(F2), 0x3C, false, "F2", false, W(0x3C00), W(0x5500), W(0x5F00), W(0x6900)},
    {"F3", S(F3), X(F3), 0x3D, false, "F3", false, W(0x3D00), W(0x5600), W(0x6000), W(0x6A00)},
    {"F4", S(F4), X(F4), 0x3E, false, "F4", false, W(0x3E00), W(0x5700), W(0x6100), NONE},
    {"F5", S(F5), X(F5), 0x3F, false, "F5", false, W(0x3F00), W(0x5800), W(0x6200), W(0x6C00)},
    {"F6", S(F6), X(F6), 0x40, false, "F6", false, W(0x4000), W(0x5900), W(0x6300), W(0x6D00)},
    {"F7", S(F7), X(F7), 0x41, false, "F7", false, W(0x4100), W(0x5A00), W(0x6400), W(0x6E00)},
    {"F8", S(F8), X(F8), 0x42, false, "F8", false, W(0x4200), W(0x5B00), W(0x6500), W(0x6F00)},
    {"F9", S(F9), X(F9), 0x43, false, "F9", false, W(0x4300), W(0x5C00), W(0x6600), W(0x7000)},
    {"F10", S(F10), X(F10), 0x44, false, "F10", false, W(0x4400), W(0x5D00), W(0x6700), W(0x7100)},
    {"F11", S(F11), X(F11), 0x57, false, "F11", false, FULL, W(0x8700), W(0x8900), W(0x8B00)},
    {"F12", S(F12), X(F12), 0x58, false, "F12", false, W(0x8600), W(0x8800), W(0x8A00), W(0x8C00)},
    {"PrintScreen", S(PRINTSCREEN), X(Print), 0x37, true, "PrintScreen", false, NONE, NONE, W(0x7200), NONE},
    {"Insert", S(INSERT), X(Insert), 0x52, true, "Insert", false, W(0x52E0), W(0x52E0), W(0x92E0), W(0xA200)},
    {"Home", S(HOME), X(Home), 0x47, true, "Home", false, W(0x47E0), W(0x47E0), W(0x77E0), W(0x9700)},
    {"PageUp", S(PAGEUP), X(Prior), 0x49, true, "PageUp", false, W(0x49E0), W(0x49E0), W(0x84E0), W(0x9900)},
    {"Delete", S(DELETE), X(Delete), 0x53, true, "Delete", false, W(0x53E0), W(0x53E0), W(0x93E0), W(0xA300)},
    {"End", S(END), X(End), 0x4F, true, "End", false, W(0x4FE0), W(0x4FE0), W(0x75E0), W(0x9F00)},
    {"PageDown", S(PAGEDOWN), X(Next), 0x51, true, "PageDown", false, W(0x51E0), W(0x51E0), W(0x76E0), W(0xA100)},
    {"Up", S(UP), X(Up), 0x48, true, "ArrowUp", false, W(0x48E0), W(0x48E0), W(0x8DE0), W(0x9800)},
    {"Left", S(LEFT), X(Left), 0x4B, true, "ArrowLeft", false, W(0x4BE0), W(0x4BE0), W(0x73E0), W(0x9B00)},
    {"Down", S(DOWN), X(Down), 0x50, true, "ArrowDown", false, W(0x50E0), W(0x50E0), W(0x91E0), W(0xA000)},
    {"Right", S(RIGHT), X(Right), 0x4D, true, "ArrowRight", false, W(0x4DE0), W(0x4DE0), W(0x74E0), W(0x9D00)},
    {"keypad /", S(KP_DIVIDE), X(KP_Divide), 0x35, true, "NumpadDivide", false, W(0xE02F), W(0xE02F), W(0x9500),
     W(0xA400)},
    {"keypad *", S(KP_MULTIPLY), X(KP_Multiply), 0x37, false, "NumpadMultiply", false, W(0x372A), W(0x372A),
     W(0x9600), W(0x3700)},
    {"keypad -", S(KP_MINUS), X(KP_Subtract), 0x4A, false, "NumpadSubtract", false, W(0x4A2D), W(0x4A2D),
     W(0x8E00), W(0x4A00)},
    {"keypad +", S(KP_PLUS), X(KP_Add), 0x4E, false, "NumpadAdd", false, W(0x4E2B), W(0x4E2B), W(0x9000),
     W(0x4E00)},
    {"keypad Enter", S(KP_ENTER), X(KP_Enter), 0x1C, true, "NumpadEnter", false, W(0xE00D), W(0xE00D), W(0xE00A),
     FULL},
    {"keypad 7", S(KP_7), X(KP_Home), 0x47, false, "Numpad7", true, W(0x4700), W(0x4737), W(0x7700), NONE},
    {"keypad 8", S(KP_8), X(KP_Up), 0x48, false, "Numpad8", true, W(0x4800), W(0x4838), W(0x8D00), NONE},
    {"keypad 9", S(KP_9), X(KP_Prior), 0x49, false, "Numpad9", true, W(0x4900), W(0x4939), W(0x8400), NONE},
    {"keypad 4", S(KP_4), X(KP_Left), 0x4B, false, "Numpad4", true, W(0x4B00), W(0x4B34), W(0x7300), NONE},
    {"keypad 5", S(KP_5), X(KP_Begin), 0x4C, false, "Numpad5", true, W(0x4C00), W(0x4C35), W(0x8F00), NONE},
    {"keypad 6", S(KP_6), X(KP_Right), 0x4D, false, "Numpad6", true, W(0x4D00), W(0x4D36), W(0x7400), NONE},
    {"keypad 1", S(KP_1), X(KP_End), 0x4F, false, "Numpad1", true, W(0x4F00), W(0x4F31), W(0x7500), NONE},
    {"keypad 2", S(KP_2), X(KP_Down), 0x50, false, "Numpad2", true, W(0x5000), W(0x5032), W(0x9100), NONE},
    {"keypad 3", S(KP_3), X(KP_Next), 0x51, false, "Numpad3", true, W(0x5100), W(0x5133), W(0x7600), NONE},
    {"keypad 0", S(KP_0), X(KP_Insert), 0x52, false, "Numpad0", true, W(0x5200), W(0x5230), W(0x9200), NONE},
    {"keypad .", S(KP_PERIOD), X(KP_Delete), 0x53, false, "NumpadDecimal", true, W(0x5300), W(0x532E), W(0x9300),
     NONE},
    // Keys of no code: modifiers alone, the locks, the system's keys.
    {"left Shift", S(LSHIFT), X(Shift_L), 0x2A, false, "ShiftLeft", false, NONE, NONE, NONE, NONE},
    {"right Shift", S(RSHIFT), X(Shift_R), 0x36, false, "ShiftRight", false, NONE, NONE, NONE, NONE},
    {"left Ctrl", S(LCTRL), X(Control_L), 0x1D, false, "ControlLeft", false, NONE, NONE, NONE, NONE},
    {"right Ctrl", S(RCTRL), X(Control_R), 0x1D, true, "ControlRight", false, NONE, NONE, NONE, NONE},
    {"left Alt", S(LALT), X(Alt_L), 0x38, false, "AltLeft", false, NONE, NONE, NONE, NONE},
    {"right Alt", S(RALT), X(ISO_Level3_Shift), 0x38, true, "AltRight", false, NONE, NONE, NONE, NONE},
    {"Caps Lock", S(CAPSLOCK), X(Caps_Lock), 0x3A, false, "CapsLock", false, NONE, NONE, NONE, NONE},
    {"Num Lock", S(NUMLOCKCLEAR), X(Num_Lock), 0x45, true, "NumLock", false, NONE, NONE, NONE, NONE},
    {"Scroll Lock", S(SCROLLLOCK), X(Scroll_Lock), 0x46, false, "ScrollLock", false, NONE, NONE, NONE, NONE},
    {"left Windows", S(LGUI), X(Super_L), 0x5B, true, "MetaLeft", false, NONE, NONE, NONE, NONE},
    {"Menu", S(APPLICATION), X(Menu), 0x5D, true, "ContextMenu", false, NONE, NONE, NONE, NONE},
};

// The modifier states each key is tried with, and which of its cells the
// PC's read gave for them: Alt before Ctrl before Shift; AltGr (which
// Windows reports with Ctrl and Alt) types the layout's character.
enum class pick { normal, shift, ctrl, alt, altgr };
// Ties the modifiers handed to the lookup to the cell they should select. expected_for still reads
// mods.shift for the states that end in the normal or shift cell.
struct mods_case {
    const char* label;
    // The values in each row stand for Shift, Ctrl, Alt and AltGr in that order. NumLock stays
    // false here, because check_column tries both settings on its own copy.
    key_modifiers mods;
    pick picks;
};
// The mixed rows test which modifier wins. Ctrl and Alt together expect the alt cell, but the same
// pair with the AltGr flag set expects the AltGr rule, so a lookup must test AltGr before the
// other two.
const mods_case modifier_states[] = {
    {"", {false, false, false, false, false}, pick::normal},
    {"Shift+", {true, false, false, false, false}, pick::shift},
    {"Ctrl+", {false, true, false, false, false}, pick::ctrl},
    {"Ctrl+Shift+", {true, true, false, false, false}, pick::ctrl},
    {"Alt+", {false, false, true, false, false}, pick::alt},
    {"Alt+Shift+", {true, false, true, false, false}, pick::alt},
    {"Ctrl+Alt+", {false, true, true, false, false}, pick::alt},
    {"AltGr+", {false, false, false, true, false}, pick::altgr},
    {"AltGr (as Ctrl+Alt)+", {false, true, true, true, false}, pick::altgr},
    {"AltGr+Shift+", {true, false, false, true, false}, pick::altgr},
};

// Turns a result into words so that it can be compared with an expected cell, a different type,
// and so that a failure prints something readable. The two overloads have to spell every outcome
// in the same way, down to the spaces, or equal results would compare as different.
std::string describe(const key_result& result)
{
    std::ostringstream out;
    switch (result.effect) {
    case key_effect::nothing: return "nothing";
    case key_effect::text: return "text";
    case key_effect::fullscreen: return "fullscreen";
    case key_effect::codes:
        out << "codes";
        // Stops at two codes whatever count says, so a wrong count can't make the test read
        // further into codes.
        for (int i = 0; i < result.count && i < 2; i++) {
            // The cast makes the stream print a number even where the code's type would print as a
            // character.
            out << ' ' << static_cast<int>(result.codes[i]);
        }
        return out.str();
    }
    // Reached only for a value outside the listed effects. No expected cell is described as "?",
    // so such a result fails the comparison.
    return "?";
}

// Gives the expected side in the other overload's words, and applies the rule for splitting a BIOS
// word into the codes a program reads.
std::string describe(const expected_cell& cell)
{
    switch (cell.kind) {
    case expected_cell::none: return "nothing";
    case expected_cell::text: return "text";
    case expected_cell::fullscreen: return "fullscreen";
    // Only a word needs more work; the other kinds have returned by now.
    case expected_cell::word: break;
    }
    std::ostringstream out;
    auto low = static_cast<uint8_t>(cell.bios & 0xFF);
    auto high = static_cast<uint8_t>(cell.bios >> 8);
    // Only the low byte decides. Ctrl+Home, 0x77E0, becomes "codes 0 119"; Ctrl+Enter, 0x1C0A,
    // becomes "codes 10"; keypad /, 0xE02F, becomes "codes 47".
    if (low == 0x00 || low == 0xE0) {
        out << "codes 0 " << static_cast<int>(high);
    } else {
        out << "codes " << static_cast<int>(low);
    }
    return out.str();
}

// Works out which cell of a row applies to a modifier state. Ctrl and Alt return at once, so
// neither Shift nor NumLock changes their answer; the remaining states go on to the Shift and
// NumLock rule at the end.
expected_cell expected_for(const key_case& key, const mods_case& state, bool num_lock)
{
    switch (state.picks) {
    case pick::ctrl: return key.ctrl;
    case pick::alt: return key.alt;
    case pick::altgr:
        // AltGr types a character key's character; any other key is as if
        // it were not held.
        if (key.normal.kind == expected_cell::text) {
            return TEXT;
        }
        // Drops to the Shift rule with Ctrl and Alt left out of account. F2 with AltGr reported as
        // Ctrl+Alt therefore expects the normal cell, 0 and 60, and AltGr+Shift+F2 expects the
        // shift cell, 0 and 85.
        break;
    case pick::normal:
    case pick::shift: break;
    }
    // Taken from the modifiers rather than from picks, because the AltGr states arrive here too
    // and one of them has Shift held.
    bool shifted = state.mods.shift;
    // NumLock and Shift cancel out on the keypad. Keypad 7 gives 0 and 71 with neither, 55 (the
    // digit) with one of them, and 0 and 71 again with both.
    if (key.keypad && num_lock) {
        shifted = !shifted;
    }
    return shifted ? key.shift : key.normal;
}

// Every key, every modifier state, NumLock off and on, through one host's
// lookup.
template <typename Lookup>
void check_column(const char* host, Lookup lookup_of)
{
    // Counts the lookups really made, so that a host whose lookup turns down every row can't pass
    // with nothing tested.
    int checked = 0;
    for (const key_case& key : keys) {
        for (const mods_case& state : modifier_states) {
            for (bool num_lock : {false, true}) {
                // A copy, since the states are const and each is used once for either NumLock
                // setting. Every key is thus tried 10 * 2 = 20 times.
                key_modifiers mods = state.mods;
                mods.num_lock = num_lock;
                // Cleared on each pass, so no result can be left over from the key before.
                key_result got{};
                // False means that this host has no name for the key; the row is passed over and
                // not counted.
                if (!lookup_of(key, mods, got)) {
                    continue;
                }
                checked++;
                // The label names host, modifiers, key and NumLock, because one failing line has
                // to be found among many hundreds of checks.
                EXPECT_EQ(describe(got), describe(expected_for(key, state, num_lock)))
                    << host << ": " << state.label << key.label << (num_lock ? " (NumLock on)" : "");
            }
        }
    }
    EXPECT_GT(checked, 0) << host;
}

} // namespace

TEST(KeyTable, WindowsScanCodesGiveThePCsCodes)
{
    check_column("Windows", [](const key_case& key, key_modifiers mods, key_result& got) {
        // Must come before the cast below, which would turn -1 into the real looking scan code
        // 0xFF. The ISO # row has no scan code of its own and is left out here.
        if (key.scan < 0) {
            return false;
        }
        got = key_for_win32(static_cast<uint8_t>(key.scan), key.extended, mods);
        return true;
    });
}

TEST(KeyTable, PageKeyCodesGiveThePCsCodes)
{
    check_column("page", [](const key_case& key, key_modifiers mods, key_result& got) {
        if (key.dom == nullptr) {
            return false;
        }
        got = key_for_dom(key.dom, mods);
        return true;
    });
}

#ifdef KEY_TEST_SDL
// SDL's key code for a key on the US layout: a character key's character,
// as its label writes it, and for any other key the scancode's own code.
int32_t us_sdl_keycode(const key_case& key)
{
    std::string label = key.label;
    if (key.normal.kind != expected_cell::text) {
        return SDL_SCANCODE_TO_KEYCODE(key.sdl);
    }
    if (label == "Space") {
        return ' ';
    }
    return label[0] >= 'A' && label[0] <= 'Z' ? label[0] - 'A' + 'a' : label[0];
}
#endif

TEST(KeyTable, SdlScancodesGiveThePCsCodes)
{
#ifndef KEY_TEST_SDL
    GTEST_SKIP() << "SDL's headers are not on this system";
#else
    check_column("SDL", [](const key_case& key, key_modifiers mods, key_result& got) {
        got = key_for_sdl(key.sdl, us_sdl_keycode(key), mods);
        return true;
    });
#endif
}

TEST(KeyTable, X11KeysymsGiveThePCsCodes)
{
#ifndef KEY_TEST_X11
    GTEST_SKIP() << "X's headers are not on this system";
#else
    check_column("X11", [](const key_case& key, key_modifiers mods, key_result& got) {
        got = key_for_x11(key.x11, nullptr, mods);
        return true;
    });
#endif
}

// The keysyms a keymap may put at level 0 in place of the usual ones.
TEST(KeyTable, X11KeymapVariantsFindTheirKey)
{
#ifndef KEY_TEST_X11
    GTEST_SKIP() << "X's headers are not on this system";
#else
    key_modifiers ctrl{false, true, false, false, false};
    key_modifiers none{false, false, false, false, false};
    EXPECT_EQ(describe(key_for_x11(XK_A, nullptr, ctrl)), "codes 1");
    EXPECT_EQ(describe(key_for_x11(XK_KP_7, nullptr, none)), "codes 0 71");
    EXPECT_EQ(describe(key_for_x11(XK_KP_Decimal, nullptr, ctrl)), "codes 0 147");
    EXPECT_EQ(describe(key_for_x11(XK_ISO_Left_Tab, nullptr, key_modifiers{true, false, false, false, false})),
              "codes 0 15");
#endif
}

// Keys of French, German and Russian layouts, named as each host names
// them there: X by the keysym at level 0 and the XKB key name, SDL by the
// scancode and the key code its keymap gives, Windows by the scan code, the
// page by KeyboardEvent.code. Alone or with Shift each types its character
// (the PC's code of it, or nothing where the set lacks it; a dead key types
// nothing alone). Ctrl and Alt go by the key's place, except on X and SDL
// where the layout puts a character of the table's on the key: there by that
// character's key.
#if defined(KEY_TEST_X11) && defined(KEY_TEST_SDL)
struct layout_case {
    const char* layout; // as setxkbmap names it
    const char* label;
    uint32_t x11;       // keysym at level 0
    const char* xkb;
    int32_t sdl;
    int32_t sdl_key;    // SDL's key code on the layout
    int scan;
    const char* dom;
    uint32_t typed_x11; // the keysym typed alone
    uint32_t typed;     // and its character
    int16_t typed_code; // the PC's code of it; -1 none
    expected_cell ctrl, alt;               // by the key's place
    expected_cell ctrl_symbol, alt_symbol; // by the layout's character, on X and SDL
};

constexpr int32_t SDL_DEAD = 0x40000000; // SDL's key code of a dead key: a key of no code
const layout_case layout_keys[] = {
    // fr: the top row types its symbols unshifted, the letters are AZERTY.
    {"fr", "& 1", X(ampersand), "AE01", S(1), '1', 0x02, "Digit1", X(ampersand), '&', 38, NONE, W(0x7800), NONE,
     W(0x7800)},
    {"fr", "é 2", X(eacute), "AE02", S(2), '2', 0x03, "Digit2", X(eacute), 0xE9, 130, W(0x0300), W(0x7900),
     W(0x0300), W(0x7900)},
    {"fr", "\" 3", X(quotedbl), "AE03", S(3), '3', 0x04, "Digit3", X(quotedbl), '"', 34, NONE, W(0x7A00), NONE,
     W(0x7A00)},
    {"fr", "( 5", X(parenleft), "AE05", S(5), '5', 0x06, "Digit5", X(parenleft), '(', 40, NONE, W(0x7C00), NONE,
     W(0x7C00)},
    {"fr", "è 7", X(egrave), "AE07", S(7), '7', 0x08, "Digit7", X(egrave), 0xE8, 138, NONE, W(0x7E00), NONE,
     W(0x7E00)},
    {"fr", "_ 8", X(underscore), "AE08", S(8), '8', 0x09, "Digit8", X(underscore), '_', 95, NONE, W(0x7F00), NONE,
     W(0x7F00)},
    {"fr", "ç 9", X(ccedilla), "AE09", S(9), '9', 0x0A, "Digit9", X(ccedilla), 0xE7, 135, NONE, W(0x8000), NONE,
     W(0x8000)},
    {"fr", "à 0", X(agrave), "AE10", S(0), '0', 0x0B, "Digit0", X(agrave), 0xE0, 133, NONE, W(0x8100), NONE,
     W(0x8100)},
    {"fr", ")", X(parenright), "AE11", S(MINUS), ')', 0x0C, "Minus", X(parenright), ')', 41, W(0x0C1F), W(0x8200),
     W(0x0C1F), W(0x8200)},
    {"fr", "*", X(asterisk), "BKSL", S(BACKSLASH), '*', 0x2B, "Backslash", X(asterisk), '*', 42, W(0x2B1C),
     W(0x2B00), W(0x2B1C), W(0x2B00)},
    {"fr", "!", X(exclam), "AB10", S(SLASH), '!', 0x35, "Slash", X(exclam), '!', 33, NONE, W(0x3500), NONE,
     W(0x3500)},
    {"fr", "²", X(twosuperior), "TLDE", S(GRAVE), 0xB2, 0x29, "Backquote", X(twosuperior), 0xB2, 253, NONE,
     W(0x2900), NONE, W(0x2900)},
    {"fr", "ù", X(ugrave), "AC11", S(APOSTROPHE), 0xF9, 0x28, "Quote", X(ugrave), 0xF9, 151, NONE, W(0x2800), NONE,
     W(0x2800)},
    {"fr", "$", X(dollar), "AD12", S(RIGHTBRACKET), '$', 0x1B, "BracketRight", X(dollar), '$', 36, W(0x1B1D),
     W(0x1B00), W(0x1B1D), W(0x1B00)},
    {"fr", "dead ^", X(dead_circumflex), "AD11", S(LEFTBRACKET), SDL_DEAD, 0x1A, "BracketLeft", X(dead_circumflex),
     0, -1, W(0x1A1B), W(0x1A00), W(0x1A1B), W(0x1A00)},
    {"fr", "A", X(a), "AD01", S(Q), 'a', 0x10, "KeyQ", X(a), 'a', 97, W(0x1011), W(0x1000), W(0x1E01), W(0x1E00)},
    {"fr", "Q", X(q), "AC01", S(A), 'q', 0x1E, "KeyA", X(q), 'q', 113, W(0x1E01), W(0x1E00), W(0x1011), W(0x1000)},
    {"fr", "M", X(m), "AC10", S(SEMICOLON), 'm', 0x27, "Semicolon", X(m), 'm', 109, NONE, W(0x2700), W(0x320D),
     W(0x3200)},
    {"fr", ",", X(comma), "AB07", S(M), ',', 0x32, "KeyM", X(comma), ',', 44, W(0x320D), W(0x3200), NONE,
     W(0x3300)},
    {"fr", ";", X(semicolon), "AB08", S(COMMA), ';', 0x33, "Comma", X(semicolon), ';', 59, NONE, W(0x3300), NONE,
     W(0x2700)},
    // de: umlauts and ß where the US layout has punctuation, QWERTZ.
    {"de", "ß", X(ssharp), "AE11", S(MINUS), 0xDF, 0x0C, "Minus", X(ssharp), 0xDF, 225, W(0x0C1F), W(0x8200),
     W(0x0C1F), W(0x8200)},
    {"de", "dead ´", X(dead_acute), "AE12", S(EQUALS), SDL_DEAD, 0x0D, "Equal", X(dead_acute), 0, -1, NONE,
     W(0x8300), NONE, W(0x8300)},
    {"de", "ü", X(udiaeresis), "AD11", S(LEFTBRACKET), 0xFC, 0x1A, "BracketLeft", X(udiaeresis), 0xFC, 129,
     W(0x1A1B), W(0x1A00), W(0x1A1B), W(0x1A00)},
    {"de", "+", X(plus), "AD12", S(RIGHTBRACKET), '+', 0x1B, "BracketRight", X(plus), '+', 43, W(0x1B1D), W(0x1B00),
     W(0x1B1D), W(0x1B00)},
    {"de", "ö", X(odiaeresis), "AC10", S(SEMICOLON), 0xF6, 0x27, "Semicolon", X(odiaeresis), 0xF6, 148, NONE,
     W(0x2700), NONE, W(0x2700)},
    {"de", "ä", X(adiaeresis), "AC11", S(APOSTROPHE), 0xE4, 0x28, "Quote", X(adiaeresis), 0xE4, 132, NONE,
     W(0x2800), NONE, W(0x2800)},
    {"de", "Z", X(z), "AD06", S(Y), 'z', 0x15, "KeyY", X(z), 'z', 122, W(0x1519), W(0x1500), W(0x2C1A), W(0x2C00)},
    {"de", "-", X(minus), "AB10", S(SLASH), '-', 0x35, "Slash", X(minus), '-', 45, NONE, W(0x3500), W(0x0C1F),
     W(0x8200)},
    // ru: Cyrillic letters, which the PC's set lacks; by place with Ctrl and Alt.
    {"ru", "ф", X(Cyrillic_ef), "AC01", S(A), 0x444, 0x1E, "KeyA", X(Cyrillic_ef), 0x444, -1, W(0x1E01), W(0x1E00),
     W(0x1E01), W(0x1E00)},
    {"ru", "й", X(Cyrillic_shorti), "AD01", S(Q), 0x439, 0x10, "KeyQ", X(Cyrillic_shorti), 0x439, -1, W(0x1011),
     W(0x1000), W(0x1011), W(0x1000)},
    {"ru", "х", X(Cyrillic_ha), "AD11", S(LEFTBRACKET), 0x445, 0x1A, "BracketLeft", X(Cyrillic_ha), 0x445, -1,
     W(0x1A1B), W(0x1A00), W(0x1A1B), W(0x1A00)},
    {"ru", "ё", X(Cyrillic_io), "TLDE", S(GRAVE), 0x451, 0x29, "Backquote", X(Cyrillic_io), 0x451, -1, NONE,
     W(0x2900), NONE, W(0x2900)},
    {"ru", "ю", X(Cyrillic_yu), "AB09", S(PERIOD), 0x44E, 0x34, "Period", X(Cyrillic_yu), 0x44E, -1, NONE, W(0x3400),
     NONE, W(0x3400)},
    {"ru", ".", X(period), "AB10", S(SLASH), '.', 0x35, "Slash", X(period), '.', 46, NONE, W(0x3500), NONE,
     W(0x3400)},
    {"ru", "1", X(1), "AE01", S(1), '1', 0x02, "Digit1", X(1), '1', 49, NONE, W(0x7800), NONE, W(0x7800)},
};

// Every layout key through every host's lookup, alone, with Shift, with
// Ctrl, with Alt and with AltGr.
TEST(KeyTable, LayoutsKeysGiveTheirCharactersAndGoByPlaceWithCtrlAndAlt)
{
    struct host_lookup {
        const char* host;
        bool by_symbol;
        key_result (*lookup)(const layout_case&, key_modifiers);
    };
    const host_lookup hosts[] = {
        {"X11", true, [](const layout_case& k, key_modifiers m) { return key_for_x11(k.x11, k.xkb, m); }},
        {"SDL", true, [](const layout_case& k, key_modifiers m) { return key_for_sdl(k.sdl, k.sdl_key, m); }},
        {"Windows", false,
         [](const layout_case& k, key_modifiers m) { return key_for_win32(static_cast<uint8_t>(k.scan), false, m); }},
        {"page", false, [](const layout_case& k, key_modifiers m) { return key_for_dom(k.dom, m); }},
    };
    for (const layout_case& key : layout_keys) {
        std::string where = std::string(key.layout) + " " + key.label;
        // The character typed reaches the program as its code, from X's keysym and from its code point alike.
        EXPECT_EQ(pc_code_for_character(x11_keysym_code_point(key.typed_x11)), key.typed_code) << where << " (X)";
        EXPECT_EQ(pc_code_for_character(key.typed), key.typed_code) << where;
        for (const host_lookup& host : hosts) {
            for (const mods_case& state : modifier_states) {
                expected_cell wanted = TEXT;
                if (state.picks == pick::ctrl) {
                    wanted = host.by_symbol ? key.ctrl_symbol : key.ctrl;
                } else if (state.picks == pick::alt) {
                    wanted = host.by_symbol ? key.alt_symbol : key.alt;
                }
                EXPECT_EQ(describe(host.lookup(key, state.mods)), describe(wanted))
                    << host.host << ": " << state.label << where;
            }
        }
    }
}
#endif

// The characters X's keysyms type, where the PC's set has them.
TEST(KeyTable, X11KeysymsTypeTheirCharacters)
{
#ifndef KEY_TEST_X11
    GTEST_SKIP() << "X's headers are not on this system";
#else
    struct keysym_case {
        uint32_t keysym;
        uint32_t code_point;
    };
    const keysym_case cases[] = {
        {X(a), 'a'},
        {X(asciitilde), '~'},
        {X(eacute), 0xE9},
        {X(ssharp), 0xDF},
        {X(nobreakspace), 0xA0},
        {0x01000416, 0x0416},            // a Unicode keysym
        {X(EuroSign), 0x20AC},
        {X(Greek_alpha), 0x03B1},        // the older sets' keysyms of the PC's characters
        {X(Greek_OMEGA), 0x03A9},
        {X(lessthanequal), 0x2264},
        {X(function), 0x0192},
        {X(vertbar), 0x2502},
        {X(Cyrillic_ef), 0},             // one the PC's set lacks
        {X(Greek_finalsmallsigma), 0},
        {X(dead_circumflex), 0},         // no character: dead, function and modifier keys
        {X(Return), 0},
        {X(ISO_Level3_Shift), 0},
        {0x1F, 0},
        {0x7F, 0},
    };
    for (const keysym_case& c : cases) {
        EXPECT_EQ(x11_keysym_code_point(c.keysym), c.code_point) << std::hex << c.keysym;
    }
#endif
}

// Windows and the page hand over a keypad key with an arrow and a digit as
// the system made it of NumLock and Shift: the digit with NumLock on and no
// Shift, else the arrow (Shift with NumLock on turns the digit back into
// the arrow). Resolved, it gives what the PC gave for the keys held: the
// PC also made the digit of Shift with NumLock off.
TEST(KeyTable, KeypadKeysAsTheSystemReportsThemGiveThePCsCodes)
{
    struct held_case {
        bool shift, num_lock;
        const char* pc_gave; // keypad 7: Home (0, 71) or the digit 7 (55)
    };
    const held_case cases[] = {
        {false, false, "codes 0 71"}, {true, false, "codes 55"}, {false, true, "codes 55"}, {true, true, "codes 0 71"}};
    for (const held_case& c : cases) {
        key_modifiers held{c.shift, false, false, false, c.num_lock};
        bool as_digit = c.num_lock && !c.shift;
        key_modifiers resolved = keypad_resolved(held, as_digit);
        std::string label = std::string(c.shift ? "Shift, " : "") + (c.num_lock ? "NumLock on" : "NumLock off");
        EXPECT_EQ(describe(key_for_win32(0x47, false, resolved)), c.pc_gave) << label;
        EXPECT_EQ(describe(key_for_dom("Numpad7", resolved)), c.pc_gave) << label;
        EXPECT_EQ(describe(key_for_win32(0x47, false, held)), c.pc_gave) << label << ": the table itself";
    }
}

TEST(KeyTable, UnknownKeysGiveNothing)
{
    key_modifiers none{false, false, false, false, false};
    EXPECT_EQ(describe(key_for_dom("", none)), "nothing");
    EXPECT_EQ(describe(key_for_dom(nullptr, none)), "nothing");
    EXPECT_EQ(describe(key_for_dom("Unidentified", none)), "nothing");
    EXPECT_EQ(describe(key_for_sdl(0, 0, none)), "nothing");
    EXPECT_EQ(describe(key_for_sdl(100000, 0, none)), "nothing");
    EXPECT_EQ(describe(key_for_sdl(100000, 0x40000000 | 100000, none)), "nothing");
    EXPECT_EQ(describe(key_for_win32(0, false, none)), "nothing");
    EXPECT_EQ(describe(key_for_win32(0xFF, true, none)), "nothing");
    EXPECT_EQ(describe(key_for_x11(0, nullptr, none)), "nothing");
    EXPECT_EQ(describe(key_for_x11(0x1008FF11, "I122", none)), "nothing") << "a volume key";
}

// A key of a character no row knows, by a name no row has either, types
// that character; with Ctrl or Alt it has no code of the PC's to give.
TEST(KeyTable, KeysBeyondTheTableTypeTheirCharacter)
{
    key_modifiers none{false, false, false, false, false};
    key_modifiers shift{true, false, false, false, false};
    key_modifiers ctrl{false, true, false, false, false};
    key_modifiers alt{false, false, true, false, false};
    key_modifiers altgr{false, false, false, true, false};
    for (key_modifiers mods : {none, shift, altgr}) {
        EXPECT_EQ(describe(key_for_sdl(300, 0xE9, mods)), "text");
        EXPECT_EQ(describe(key_for_x11(0xE9, "I200", mods)), "text");
        EXPECT_EQ(describe(key_for_x11(0xE9, nullptr, mods)), "text");
    }
    for (key_modifiers mods : {ctrl, alt}) {
        EXPECT_EQ(describe(key_for_sdl(300, 0xE9, mods)), "nothing");
        EXPECT_EQ(describe(key_for_x11(0xE9, "I200", mods)), "nothing");
    }
}

// No two rows share a host's name for a key: a second row would never be
// found.
TEST(KeyTable, EachHostNamesEachKeyOnce)
{
    size_t count = 0;
    const key_row* rows = key_table_rows(&count);
    for (size_t i = 0; i < count; i++) {
        for (size_t j = i + 1; j < count; j++) {
            const key_row& a = rows[i];
            const key_row& b = rows[j];
            EXPECT_FALSE(a.sdl != 0 && a.sdl == b.sdl) << a.name << " / " << b.name;
            EXPECT_FALSE(a.x11 != 0 && a.x11 == b.x11) << a.name << " / " << b.name;
            EXPECT_FALSE(a.xkb != nullptr && b.xkb != nullptr && std::strcmp(a.xkb, b.xkb) == 0)
                << a.name << " / " << b.name;
            EXPECT_FALSE(a.scan != 0 && a.scan == b.scan && a.extended == b.extended) << a.name << " / " << b.name;
            EXPECT_FALSE(a.dom != nullptr && b.dom != nullptr && std::strcmp(a.dom, b.dom) == 0)
                << a.name << " / " << b.name;
        }
    }
}

TEST(KeyTable, CharactersTypedGiveTheirPCCodes)
{
    for (uint32_t c = 1; c < 128; c++) {
        EXPECT_EQ(pc_code_for_character(c), static_cast<int16_t>(c)) << c;
    }
    struct character_case {
        uint32_t code_point;
        int16_t expected;
    };
    const character_case cases[] = {
        {0x00E9, 130}, {0x00E4, 132}, {0x00FC, 129}, {0x00C7, 128}, {0x00A3, 156}, {0x00DF, 225},
        {0x00F1, 164}, {0x00B0, 248}, {0x00A0, 255}, {0x03C0, 227}, {0x2502, 179}, {0x00A7, 21},
        {0x00B6, 20},
        {0, -1},       {0x0080, -1},  {0x20AC, -1},  {0x00E3, -1},  {0x4E2D, -1},  {0x1F600, -1}, {0x110000, -1},
        {0x2190, -1},  {0x0444, -1}, // the set's sign for 27 (Esc) is typed as nothing, as is a Cyrillic letter
    };
    for (const character_case& c : cases) {
        EXPECT_EQ(pc_code_for_character(c.code_point), c.expected) << std::hex << c.code_point;
    }
}

// The upper half against the system's own table of the PC character set,
// where it has one.
TEST(KeyTable, UpperHalfMatchesTheSystemsCodePage437)
{
    // The target comes first in iconv_open. Naming the byte order keeps a byte order mark out of
    // the output and fixes the order in which the bytes are put together below.
    iconv_t convert = iconv_open("UTF-32LE", "IBM437");
    // iconv_open reports failure as -1 cast to the handle type, not as a null handle.
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        GTEST_SKIP() << "no IBM437 conversion on this system";
    }
    for (int code = 128; code < 256; code++) {
        char in = static_cast<char>(code);
        uint8_t out[4] = {};
        // iconv moves these pointers and lowers the two counts as it converts, so all four are set
        // up anew for every character.
        char* in_at = &in;
        char* out_at = reinterpret_cast<char*>(out);
        // One byte in and one UTF-32 unit of four bytes out: the buffer is just large enough for a
        // single character.
        size_t in_left = 1, out_left = 4;
        ASSERT_NE(iconv(convert, &in_at, &in_left, &out_at, &out_left), static_cast<size_t>(-1)) << code;
        // Builds the number from its bytes, lowest first, so the result doesn't depend on the byte
        // order of the machine. Code 130 comes out as E9 00 00 00, which gives 0xE9.
        uint32_t code_point = static_cast<uint32_t>(out[0]) | static_cast<uint32_t>(out[1]) << 8 |
                              static_cast<uint32_t>(out[2]) << 16 | static_cast<uint32_t>(out[3]) << 24;
        EXPECT_EQ(pc_code_for_character(code_point), code) << std::hex << code_point;
    }
    iconv_close(convert);
}

#include "platform/console.h"

// What a host posts for a result reaches the program's key read as the PC
// gave it: Alt+A ends a game with 0 and leaves 30 waiting.
TEST(KeyTable, PostedCodesReachTheKeyRead)
{
    // Starts with no keys waiting, so that whatever an earlier test left can't come out ahead of
    // the ones posted here.
    console_reset();
    key_modifiers alt{false, false, true, false, false};
    key_modifiers ctrl{false, true, false, false, false};
    key_modifiers none{false, false, false, false, false};
    // Alt+A is the word 0x1E00, which puts two codes in the queue: 0, then 30.
    post_key_result(key_for_dom("KeyA", alt));
    // Ctrl+[ is 0x1A1B, whose low byte isn't 0, so it adds the single code 27, the same as Esc.
    post_key_result(key_for_dom("BracketLeft", ctrl));
    post_key_result(key_for_dom("KeyA", none)); // text: the host posts the character itself
    post_key_result(key_for_dom("F11", none));  // the window's
    // Shift alone has no code. Like the text and fullscreen results before it, it must leave the
    // queue unchanged.
    post_key_result(key_for_dom("ShiftLeft", none));
    std::vector<int> read;
    // Reads only while a key is waiting, so the loop ends when the queue is empty instead of
    // asking for a key that isn't there.
    while (key_waiting() != 0) {
        read.push_back(key_read());
    }
    // Checks order as well as content: the pair from Alt+A stays together ahead of the 27, and the
    // last three posts have added nothing.
    EXPECT_EQ(read, (std::vector<int>{0, 30, 27}));
    // Leaves the shared console empty for whichever test runs next.
    console_reset();
}
