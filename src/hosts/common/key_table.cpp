// The key table: the PC keyboard's codes (its BIOS read, with the 101-key
// keyboard's additions; a grey key's E0 becomes the 0 a two-code key starts
// with), a row per physical key, with each host's name for the key.
#include "hosts/common/key_table.h"

#include <cstring>

#include "platform/input.h"

namespace {

constexpr pc_read N{pc_kind::none, 0};
constexpr pc_read T{pc_kind::text, 0};
constexpr pc_read F{pc_kind::fullscreen, 0};

constexpr pc_read one(uint8_t code)
{
    return pc_read{pc_kind::one, code};
}

constexpr pc_read two(uint8_t code)
{
    return pc_read{pc_kind::two, code};
}

// A letter: Ctrl gives its control code, Alt 0 and the key's scan code.
constexpr key_row letter(char c, uint8_t scan, const char* xkb)
{
    const char* const dom[] = {"KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI",
                               "KeyJ", "KeyK", "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR",
                               "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY", "KeyZ"};
    const char* const names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                 "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    int i = c - 'a';
    return key_row{names[i], 4 + i,  static_cast<uint32_t>(c),         xkb,      scan, false, dom[i],
                   key_class::character, T, T, one(static_cast<uint8_t>(i + 1)), two(scan)};
}

// A digit of the top row: 1 to 9, then 0; Alt gives 120 to 129.
constexpr key_row digit(int d, pc_read ctrl)
{
    const char* const dom[] = {"Digit0", "Digit1", "Digit2", "Digit3", "Digit4",
                               "Digit5", "Digit6", "Digit7", "Digit8", "Digit9"};
    const char* const names[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const char* const xkb[] = {"AE10", "AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09"};
    int place = d == 0 ? 9 : d - 1; // 0 is the last of the row
    return key_row{names[d], 30 + place, static_cast<uint32_t>('0' + d), xkb[d], static_cast<uint8_t>(2 + place),
                   false, dom[d], key_class::character, T, T, ctrl, two(static_cast<uint8_t>(120 + place))};
}

// F1 to F10: 59 to 68, with Shift 84 to 93, Ctrl 94 to 103, Alt 104 to 113.
constexpr key_row function_key(int n)
{
    const char* const dom[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
    int i = n - 1;
    // Alt+F4 closes the window, as on every desktop.
    pc_read alt = n == 4 ? N : two(static_cast<uint8_t>(104 + i));
    return key_row{dom[i], 58 + i, 0xFFBEU + static_cast<uint32_t>(i), nullptr, static_cast<uint8_t>(0x3B + i),
                   false, dom[i], key_class::other, two(static_cast<uint8_t>(59 + i)),
                   two(static_cast<uint8_t>(84 + i)), two(static_cast<uint8_t>(94 + i)), alt};
}

// A grey key between the letters and the keypad: Shift changes nothing.
constexpr key_row grey(const char* name, int32_t sdl, uint32_t x11, uint8_t scan, uint8_t ctrl, uint8_t alt)
{
    return key_row{name, sdl, x11, nullptr, scan, true, name, key_class::other,
                   two(scan), two(scan), two(ctrl), two(alt)};
}

// A keypad key with an arrow or navigation meaning and a digit. Alt with
// the keypad's digits composes a character code on the PC, given only when
// Alt is let go: no key-down gives one.
constexpr key_row keypad(const char* name, int32_t sdl, uint32_t x11, uint8_t scan, char typed, uint8_t ctrl)
{
    return key_row{name, sdl, x11, nullptr, scan, false, name, key_class::keypad,
                   two(scan), one(static_cast<uint8_t>(typed)), two(ctrl), N};
}

constexpr key_row rows[] = {
    {"Escape", 41, 0xFF1B, nullptr, 0x01, false, "Escape", key_class::other, one(27), one(27), one(27), N},
    digit(1, N), digit(2, two(3)), digit(3, N), digit(4, N), digit(5, N),
    digit(6, one(30)), digit(7, N), digit(8, N), digit(9, N), digit(0, N),
    {"Minus", 45, 0x2D, "AE11", 0x0C, false, "Minus", key_class::character, T, T, one(31), two(130)},
    {"Equal", 46, 0x3D, "AE12", 0x0D, false, "Equal", key_class::character, T, T, N, two(131)},
    {"Backspace", 42, 0xFF08, nullptr, 0x0E, false, "Backspace", key_class::other, one(8), one(8), one(127), two(14)},
    // Alt+Tab switches windows.
    {"Tab", 43, 0xFF09, nullptr, 0x0F, false, "Tab", key_class::other, one(9), two(15), two(148), N},
    letter('q', 0x10, "AD01"), letter('w', 0x11, "AD02"), letter('e', 0x12, "AD03"), letter('r', 0x13, "AD04"),
    letter('t', 0x14, "AD05"), letter('y', 0x15, "AD06"), letter('u', 0x16, "AD07"), letter('i', 0x17, "AD08"),
    letter('o', 0x18, "AD09"), letter('p', 0x19, "AD10"),
    {"BracketLeft", 47, 0x5B, "AD11", 0x1A, false, "BracketLeft", key_class::character, T, T, one(27), two(26)},
    {"BracketRight", 48, 0x5D, "AD12", 0x1B, false, "BracketRight", key_class::character, T, T, one(29), two(27)},
    {"Enter", 40, 0xFF0D, nullptr, 0x1C, false, "Enter", key_class::other, one(13), one(13), one(10), F},
    letter('a', 0x1E, "AC01"), letter('s', 0x1F, "AC02"), letter('d', 0x20, "AC03"), letter('f', 0x21, "AC04"),
    letter('g', 0x22, "AC05"), letter('h', 0x23, "AC06"), letter('j', 0x24, "AC07"), letter('k', 0x25, "AC08"),
    letter('l', 0x26, "AC09"),
    {"Semicolon", 51, 0x3B, "AC10", 0x27, false, "Semicolon", key_class::character, T, T, N, two(39)},
    {"Quote", 52, 0x27, "AC11", 0x28, false, "Quote", key_class::character, T, T, N, two(40)},
    {"Backquote", 53, 0x60, "TLDE", 0x29, false, "Backquote", key_class::character, T, T, N, two(41)},
    {"Backslash", 49, 0x5C, "BKSL", 0x2B, false, "Backslash", key_class::character, T, T, one(28), two(43)},
    // The key left of Enter on ISO keyboards, where the PC had the one above it.
    {"IntlHash", 50, 0x23, "AC12", 0, false, "IntlHash", key_class::character, T, T, one(28), two(43)},
    letter('z', 0x2C, "AB01"), letter('x', 0x2D, "AB02"), letter('c', 0x2E, "AB03"), letter('v', 0x2F, "AB04"),
    letter('b', 0x30, "AB05"), letter('n', 0x31, "AB06"), letter('m', 0x32, "AB07"),
    {"Comma", 54, 0x2C, "AB08", 0x33, false, "Comma", key_class::character, T, T, N, two(51)},
    {"Period", 55, 0x2E, "AB09", 0x34, false, "Period", key_class::character, T, T, N, two(52)},
    {"Slash", 56, 0x2F, "AB10", 0x35, false, "Slash", key_class::character, T, T, N, two(53)},
    // The ISO keyboards' key beside the left Shift: a character, nothing more.
    {"IntlBackslash", 100, 0x3C, "LSGT", 0x56, false, "IntlBackslash", key_class::character, T, T, N, N},
    // Keys beyond the PC's: the Brazilian and Japanese keyboards' key right
    // of the slash, and the Japanese one left of Backspace. What they type
    // and nothing more.
    {"IntlRo", 135, 0, "AB11", 0x73, false, "IntlRo", key_class::character, T, T, N, N},
    {"IntlYen", 137, 0, "AE13", 0x7D, false, "IntlYen", key_class::character, T, T, N, N},
    // Alt+Space opens the window's menu.
    {"Space", 44, 0x20, "SPCE", 0x39, false, "Space", key_class::character, T, T, one(32), N},

    function_key(1), function_key(2), function_key(3), function_key(4), function_key(5),
    function_key(6), function_key(7), function_key(8), function_key(9), function_key(10),
    // F11 alone switches fullscreen; with Shift, Ctrl or Alt it is the PC's.
    {"F11", 68, 0xFFC8, nullptr, 0x57, false, "F11", key_class::other, F, two(135), two(137), two(139)},
    {"F12", 69, 0xFFC9, nullptr, 0x58, false, "F12", key_class::other, two(134), two(136), two(138), two(140)},
    {"PrintScreen", 70, 0xFF61, nullptr, 0x37, true, "PrintScreen", key_class::other, N, N, two(114), N},

    grey("Insert", 73, 0xFF63, 0x52, 146, 162),
    grey("Home", 74, 0xFF50, 0x47, 119, 151),
    grey("PageUp", 75, 0xFF55, 0x49, 132, 153),
    grey("Delete", 76, 0xFFFF, 0x53, 147, 163),
    grey("End", 77, 0xFF57, 0x4F, 117, 159),
    grey("PageDown", 78, 0xFF56, 0x51, 118, 161),
    grey("ArrowRight", 79, 0xFF53, 0x4D, 116, 157),
    grey("ArrowLeft", 80, 0xFF51, 0x4B, 115, 155),
    grey("ArrowDown", 81, 0xFF54, 0x50, 145, 160),
    grey("ArrowUp", 82, 0xFF52, 0x48, 141, 152),

    {"NumpadDivide", 84, 0xFFAF, nullptr, 0x35, true, "NumpadDivide", key_class::other, one('/'), one('/'),
     two(149), two(164)},
    {"NumpadMultiply", 85, 0xFFAA, nullptr, 0x37, false, "NumpadMultiply", key_class::other, one('*'), one('*'),
     two(150), two(55)},
    {"NumpadSubtract", 86, 0xFFAD, nullptr, 0x4A, false, "NumpadSubtract", key_class::other, one('-'), one('-'),
     two(142), two(74)},
    {"NumpadAdd", 87, 0xFFAB, nullptr, 0x4E, false, "NumpadAdd", key_class::other, one('+'), one('+'), two(144),
     two(78)},
    {"NumpadEnter", 88, 0xFF8D, nullptr, 0x1C, true, "NumpadEnter", key_class::other, one(13), one(13), one(10), F},
    keypad("Numpad1", 89, 0xFF9C, 0x4F, '1', 117),
    keypad("Numpad2", 90, 0xFF99, 0x50, '2', 145),
    keypad("Numpad3", 91, 0xFF9B, 0x51, '3', 118),
    keypad("Numpad4", 92, 0xFF96, 0x4B, '4', 115),
    keypad("Numpad5", 93, 0xFF9D, 0x4C, '5', 143),
    keypad("Numpad6", 94, 0xFF98, 0x4D, '6', 116),
    keypad("Numpad7", 95, 0xFF95, 0x47, '7', 119),
    keypad("Numpad8", 96, 0xFF97, 0x48, '8', 141),
    keypad("Numpad9", 97, 0xFF9A, 0x49, '9', 132),
    keypad("Numpad0", 98, 0xFF9E, 0x52, '0', 146),
    keypad("NumpadDecimal", 99, 0xFF9F, 0x53, '.', 147),
};

constexpr size_t ROW_COUNT = sizeof rows / sizeof rows[0];

// Keysyms a keymap may put at level 0 of a key instead of the table's: the
// keypad's digits (a keymap whose keypad types digits first), capitals.
uint32_t usual_keysym(uint32_t keysym)
{
    if (keysym >= 'A' && keysym <= 'Z') {
        return keysym - 'A' + 'a';
    }
    static constexpr uint32_t keypad_navigation[] = {0xFF9E, 0xFF9C, 0xFF99, 0xFF9B, 0xFF96,
                                                     0xFF9D, 0xFF98, 0xFF95, 0xFF97, 0xFF9A};
    if (keysym >= 0xFFB0 && keysym <= 0xFFB9) { // KP_0 to KP_9
        return keypad_navigation[keysym - 0xFFB0];
    }
    if (keysym == 0xFFAE) { // KP_Decimal
        return 0xFF9F;
    }
    if (keysym == 0xFE20) { // ISO_Left_Tab
        return 0xFF09;
    }
    return keysym;
}

constexpr key_result NOTHING{key_effect::nothing, 0, {0, 0}};
constexpr key_result TEXT{key_effect::text, 0, {0, 0}};

// The first character key whose table symbol (its US keysym, which for these
// keys is its character) is this one.
const key_row* character_row_by_symbol(uint32_t symbol)
{
    for (const key_row& row : rows) {
        if (row.kind == key_class::character && row.x11 == symbol) {
            return &row;
        }
    }
    return nullptr;
}

// Whether a key-down with these modifiers types a character: no Ctrl or Alt,
// or AltGr.
bool typing_state(key_modifiers mods)
{
    return mods.altgr || (!mods.ctrl && !mods.alt);
}

// Keysyms of a key that types: characters of every set (Latin-1, the older
// sets up to the function keys' range, Unicode) and the dead keys.
bool typing_keysym(uint32_t keysym)
{
    bool character = (keysym >= 0x20 && keysym < 0xFE00) || (keysym >= 0x01000100 && keysym <= 0x0110FFFF);
    bool dead = keysym >= 0xFE50 && keysym <= 0xFE8F;
    return character || dead;
}

// The cell of a row that these modifiers pick, as the PC's read picked it:
// Alt first, then Ctrl, then Shift (on the keypad, Shift against NumLock).
pc_read cell_of(const key_row& row, key_modifiers mods)
{
    if (mods.altgr && row.kind == key_class::character) {
        return T;
    }
    bool alt = mods.alt && !mods.altgr;
    bool ctrl = mods.ctrl && !mods.altgr;
    if (alt) {
        return row.alt;
    }
    if (ctrl) {
        return row.ctrl;
    }
    bool shifted = row.kind == key_class::keypad ? mods.shift != mods.num_lock : mods.shift;
    return shifted ? row.shift : row.normal;
}

key_result result_of(const key_row* row, key_modifiers mods)
{
    if (row == nullptr) {
        return NOTHING;
    }
    pc_read cell = cell_of(*row, mods);
    switch (cell.kind) {
    case pc_kind::none: return NOTHING;
    case pc_kind::text: return TEXT;
    case pc_kind::fullscreen: return key_result{key_effect::fullscreen, 0, {0, 0}};
    case pc_kind::one: return key_result{key_effect::codes, 1, {cell.code, 0}};
    case pc_kind::two: return key_result{key_effect::codes, 2, {0, cell.code}};
    }
    return NOTHING;
}

// The upper half of the PC character set, by Unicode code point.
constexpr uint16_t upper_half[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

} // namespace

const key_row* key_table_rows(size_t* count)
{
    *count = ROW_COUNT;
    return rows;
}

key_result key_for_sdl(int32_t sdl_scancode, int32_t sdl_keycode, key_modifiers mods)
{
    const key_row* row = nullptr;
    if (sdl_keycode >= 0x20 && sdl_keycode < 0x7F) { // SDL's key code of a character is the character
        row = character_row_by_symbol(usual_keysym(static_cast<uint32_t>(sdl_keycode)));
    }
    for (size_t i = 0; row == nullptr && i < ROW_COUNT; i++) {
        if (rows[i].sdl != 0 && rows[i].sdl == sdl_scancode) {
            row = &rows[i];
        }
    }
    if (row == nullptr) {
        // A key the PC's keyboard had not, such as the extra keys of Brazilian
        // and Japanese keyboards: what it types, if anything.
        bool types = sdl_keycode >= 0x20 && (sdl_keycode & 0x40000000) == 0;
        return types && typing_state(mods) ? TEXT : NOTHING;
    }
    return result_of(row, mods);
}

key_result key_for_x11(uint32_t base_keysym, const char* xkb_name, key_modifiers mods)
{
    uint32_t keysym = usual_keysym(base_keysym);
    for (const key_row& row : rows) {
        if (row.x11 != 0 && row.x11 == keysym) {
            return result_of(&row, mods);
        }
    }
    if (!typing_keysym(keysym)) {
        return NOTHING; // a function or modifier key the table does not know
    }
    // A character the table's keys do not carry, or a dead key: the key's
    // place among the character keys, by its name.
    for (size_t i = 0; xkb_name != nullptr && xkb_name[0] != '\0' && i < ROW_COUNT; i++) {
        if (rows[i].kind == key_class::character && rows[i].xkb != nullptr && std::strcmp(rows[i].xkb, xkb_name) == 0) {
            return result_of(&rows[i], mods);
        }
    }
    return typing_state(mods) ? TEXT : NOTHING;
}

key_result key_for_win32(uint8_t scan, bool extended, key_modifiers mods)
{
    for (const key_row& row : rows) {
        if (row.scan != 0 && row.scan == scan && row.extended == extended) {
            return result_of(&row, mods);
        }
    }
    return NOTHING;
}

key_result key_for_dom(const char* code, key_modifiers mods)
{
    if (code == nullptr) {
        return NOTHING;
    }
    for (const key_row& row : rows) {
        if (row.dom != nullptr && std::strcmp(row.dom, code) == 0) {
            return result_of(&row, mods);
        }
    }
    return NOTHING;
}

key_modifiers keypad_resolved(key_modifiers mods, bool as_digit)
{
    mods.shift = !as_digit && mods.shift && !mods.num_lock;
    mods.num_lock = as_digit;
    return mods;
}

void post_key_result(const key_result& result)
{
    if (result.effect != key_effect::codes) {
        return;
    }
    for (uint8_t i = 0; i < result.count && i < 2; i++) {
        post_key(result.codes[i]);
    }
}

int16_t pc_code_for_character(uint32_t code_point)
{
    if (code_point >= 1 && code_point <= 127) {
        return static_cast<int16_t>(code_point);
    }
    // The set shows signs in place of its control codes too; the two that
    // keyboards type, the German § and ¶ on a few layouts, were typed as
    // those codes. The arrows and the like among them are not: a control
    // code (27 is Esc) reaches the program only as its key or Ctrl gave it.
    if (code_point == 0x00B6) {
        return 20;
    }
    if (code_point == 0x00A7) {
        return 21;
    }
    for (int i = 0; i < 128; i++) {
        if (upper_half[i] == code_point) {
            return static_cast<int16_t>(128 + i);
        }
    }
    return -1;
}

namespace {

// The keysyms before Unicode ones whose characters the PC's set has (as
// X's keysym list pairs them with code points), by keysym.
struct keysym_character {
    uint16_t keysym;
    uint16_t code_point;
};
constexpr keysym_character older_keysyms[] = {
    {0x07C3, 0x0393}, {0x07C8, 0x0398}, {0x07D2, 0x03A3}, {0x07D6, 0x03A6}, {0x07D9, 0x03A9}, // Greek capitals
    {0x07E1, 0x03B1}, {0x07E4, 0x03B4}, {0x07E5, 0x03B5}, {0x07F0, 0x03C0}, {0x07F2, 0x03C3}, // Greek small
    {0x07F4, 0x03C4}, {0x07F6, 0x03C6},
    {0x08A2, 0x250C}, {0x08A3, 0x2500}, {0x08A4, 0x2320}, {0x08A5, 0x2321}, {0x08A6, 0x2502}, // technical
    {0x08BC, 0x2264}, {0x08BE, 0x2265}, {0x08C2, 0x221E}, {0x08CF, 0x2261}, {0x08D6, 0x221A},
    {0x08DC, 0x2229}, {0x08F6, 0x0192},
    {0x09E1, 0x2592}, {0x09EA, 0x2518}, {0x09EB, 0x2510}, {0x09EC, 0x250C}, {0x09ED, 0x2514}, // box drawing
    {0x09EE, 0x253C}, {0x09F1, 0x2500}, {0x09F4, 0x251C}, {0x09F5, 0x2524}, {0x09F6, 0x2534},
    {0x09F7, 0x252C}, {0x09F8, 0x2502},
    {0x0BC3, 0x2229},                                                                         // APL
};

} // namespace

uint32_t x11_keysym_code_point(uint32_t keysym)
{
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
        return keysym;
    }
    if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) {
        return keysym - 0x01000000;
    }
    if (keysym >= 0x20A0 && keysym <= 0x20AC) { // the currency signs are their own code points
        return keysym;
    }
    for (const keysym_character& older : older_keysyms) {
        if (older.keysym == keysym) {
            return older.code_point;
        }
    }
    return 0;
}
