// Our table from the browser's key names to PC key codes. The character a
// key types comes from its value, as the layout gives it; the keys that type
// nothing are looked up by their physical position, as the window host looks
// up its scancodes, so both hosts give a key the same codes.
#include "hosts/web/web_keys.h"

#include <cstring>

namespace {

enum class kind : uint8_t {
    plain,    // one code
    extended, // 0 and then the code
};

struct entry {
    const char* code;
    kind how;
    uint8_t value;
};

constexpr entry entries[] = {
    {"Escape", kind::plain, 27},
    {"Enter", kind::plain, 13},
    {"NumpadEnter", kind::plain, 13},
    {"Backspace", kind::plain, 8},
    {"Tab", kind::plain, 9},

    {"ArrowUp", kind::extended, 72},
    {"ArrowDown", kind::extended, 80},
    {"ArrowLeft", kind::extended, 75},
    {"ArrowRight", kind::extended, 77},
    {"Home", kind::extended, 71},
    {"End", kind::extended, 79},
    {"PageUp", kind::extended, 73},
    {"PageDown", kind::extended, 81},
    {"Insert", kind::extended, 82},
    {"Delete", kind::extended, 83},

    {"F1", kind::extended, 59},
    {"F2", kind::extended, 60},
    {"F3", kind::extended, 61},
    {"F4", kind::extended, 62},
    {"F5", kind::extended, 63},
    {"F6", kind::extended, 64},
    {"F7", kind::extended, 65},
    {"F8", kind::extended, 66},
    {"F9", kind::extended, 67},
    {"F10", kind::extended, 68},
    {"F11", kind::extended, 133},
    {"F12", kind::extended, 134},

    // The keypad's second meanings, printed under its digits. With NumLock
    // on the key's value is its digit, which was taken as a character.
    {"Numpad8", kind::extended, 72},
    {"Numpad2", kind::extended, 80},
    {"Numpad4", kind::extended, 75},
    {"Numpad6", kind::extended, 77},
    {"Numpad7", kind::extended, 71},
    {"Numpad1", kind::extended, 79},
    {"Numpad9", kind::extended, 73},
    {"Numpad3", kind::extended, 81},
    {"Numpad0", kind::extended, 82},
    {"NumpadDecimal", kind::extended, 83},
    {"Numpad5", kind::extended, 76},
};

constexpr pc_codes nothing{0, {0, 0}};

pc_codes one(uint8_t code)
{
    return pc_codes{1, {code, 0}};
}

pc_codes extended(uint8_t code)
{
    return pc_codes{2, {0, code}};
}

// The key's value when it is one printable ASCII character, else 0. Any
// other character arrives as bytes of 128 or more and is not reported.
uint8_t printable(const char* key)
{
    auto first = static_cast<unsigned char>(key[0]);
    if (first >= 32 && first <= 126 && key[1] == '\0') {
        return first;
    }
    return 0;
}

} // namespace

pc_codes pc_codes_for_key(const char* key, const char* code, bool ctrl, bool alt)
{
    uint8_t character = printable(key);
    // Ctrl with a letter (as the layout places it) gives the control codes 1 to 26.
    if (ctrl && !alt) {
        if (character >= 'a' && character <= 'z') {
            return one(static_cast<uint8_t>(character - 'a' + 1));
        }
        if (character >= 'A' && character <= 'Z') {
            return one(static_cast<uint8_t>(character - 'A' + 1));
        }
    }
    if (character != 0) {
        // With Ctrl or Alt held a character key types nothing the console reports.
        return ctrl || alt ? nothing : one(character);
    }
    for (const entry& e : entries) {
        if (std::strcmp(e.code, code) != 0) {
            continue;
        }
        switch (e.how) {
        case kind::plain:
            return one(e.value);
        case kind::extended:
            return extended(e.value);
        }
    }
    return nothing;
}
