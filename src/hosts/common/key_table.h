// What a key does in the game, for every host: one table, a row per physical
// key, naming the key as each host's system names it (SDL's scancode, the X
// keysym at level 0 of its keycode and its XKB key name, the PC scan code
// and extended flag that Windows reports, the page's KeyboardEvent.code) and
// giving the codes the PC's keyboard read handed a program for it: alone,
// with Shift, with Ctrl, with Alt. A code the PC gave as two (0 and then a
// second code) is posted as two. Keys that type a character through the
// keyboard layout (with no Ctrl or Alt, or with AltGr) give that character
// instead, whatever the layout is.
// Standard C++ only, so it builds and is tested on any system.
//
// How a host uses it, at each key-down:
//   - codes: post them (post_key_result);
//   - text: take the character this key-down types (the text event that
//     follows it, WM_CHAR, the page's key value) and post
//     pc_code_for_character of it, when that is not -1. A host takes text
//     only after a key-down that said text, so no key is posted twice;
//   - fullscreen: switch between the window and the whole screen (F11,
//     Alt+Enter); the game never sees the key;
//   - nothing: a modifier alone, a key the PC had no code for, or a key
//     that belongs to the window and its desktop (Alt+F4, Alt+Tab, Alt+Esc,
//     Alt+Space): the host leaves it to the system.
// Ctrl and Alt combinations go by the key's place on the keyboard, as the
// PC's read went by its scan code, with one exception: where the layout puts
// a character of the table's keys on a key (a Latin layout's letters and
// punctuation), they go by that character's key, as a PC keyboard driver
// for the layout gave them (Ctrl+A on a French keyboard's A key is Ctrl+A).
// The hosts that are told that character (X's keysym at level 0, SDL's key
// code) use it; Windows and the page go by the place alone. A key of no
// character of the table's (the French é, the German ü, every Russian
// letter) goes by its place: on X its XKB key name ("AE02", "AD11"), which
// names the place whatever the layout.
#pragma once

#include <cstddef>
#include <cstdint>

// The modifiers held at a key-down. altgr: the AltGr (level 3) key, which
// some systems also report as Ctrl and Alt; with it the table takes no Ctrl
// or Alt combination. num_lock: NumLock is on (Shift turns the keypad's
// digits back into its arrows and the arrows into digits, as on the PC).
struct key_modifiers { bool shift, ctrl, alt, altgr, num_lock; };

enum class key_effect : uint8_t { nothing, codes, text, fullscreen };

// What a key-down does: nothing (a modifier alone, a key the window keeps such as Alt+F4), the
// program's codes (one, or 0 and a second), wait for the text event that brings its character, or
// toggle fullscreen (F11, Alt+Enter: never reaches the game).
struct key_result { key_effect effect; uint8_t count; uint8_t codes[2]; };

// SDL: the scancode (the place) and the key code SDL's keymap gives the key
// (the layout's unshifted character, or the scancode's own code).
key_result key_for_sdl(int32_t sdl_scancode, int32_t sdl_keycode, key_modifiers mods);
// X: the keysym at level 0 of the keycode and the keycode's XKB name (four
// letters at most, such as "AC01"; nullptr or "" when the server names none).
key_result key_for_x11(uint32_t base_keysym, const char* xkb_name, key_modifiers mods);
key_result key_for_win32(uint8_t scan, bool extended, key_modifiers mods);
key_result key_for_dom(const char* code, key_modifiers mods);     // KeyboardEvent.code
// Windows and the page report a keypad key with an arrow and a digit as the
// system made it of NumLock and Shift: its digit (a VK_NUMPADn, a digit
// value) or its arrow. The modifiers to look it up with: as its digit,
// NumLock on and no Shift; as its arrow, NumLock off, and Shift only if it
// was held with NumLock off (which the PC also turned into the digit).
key_modifiers keypad_resolved(key_modifiers mods, bool as_digit);
void post_key_result(const key_result& result);                  // posts its codes through input.h
int16_t pc_code_for_character(uint32_t code_point);              // a typed character -> PC code, -1 none
// The character an X keysym types, as a code point: Latin-1, Unicode and
// currency keysyms carry theirs; of the older sets' keysyms, those whose
// character the PC's set has (Greek letters, technical and box-drawing
// signs) are converted, and the rest give 0, as does a keysym of no character.
uint32_t x11_keysym_code_point(uint32_t keysym);

// The table itself, for what documents or checks it.
enum class pc_kind : uint8_t { none, text, one, two, fullscreen };
struct pc_read { pc_kind kind; uint8_t code; }; // two: 0 and then code
enum class key_class : uint8_t {
    character, // types a character through the layout alone and with Shift
    keypad,    // a keypad key with two meanings: normal its arrow, Shift its digit (swapped by NumLock)
    other,     // the same codes whatever the layout
};
struct key_row {
    const char* name;
    int32_t sdl;      // SDL_Scancode (the USB keyboard usage); 0 for none
    uint32_t x11;     // keysym at level 0; 0 for none
    const char* xkb;  // XKB key name of the place (evdev's and the base keycodes' alike); nullptr for none
    uint8_t scan;     // PC scan code as Windows reports it; 0 for none
    bool extended;    // with Windows' extended-key flag (the PC's E0 prefix)
    const char* dom;  // KeyboardEvent.code; nullptr for none
    key_class kind;
    pc_read normal, shift, ctrl, alt;
};
const key_row* key_table_rows(size_t* count);
