// Key presses in the X11 host, through the shared key table by the keysym
// at level 0 of the key and, for a key of a character the table's keys do
// not carry (the French é, every Russian letter), by the XKB name of its
// keycode, its place on the keyboard; with the modifiers found where this
// server's modifier map puts them. The character a key types comes from
// XLookupString's keysym, which reads no input method and no compose table
// and does not depend on the locale: a dead key types nothing.
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>

#include "hosts/common/key_table.h"
#include "hosts/x11/x11_host.h"
#include "platform/input.h"

namespace {

// The state bits of Alt, AltGr and NumLock on this server; 0 until the
// first key asks (a round trip, spared a game played with the mouse).
unsigned alt_mask = 0, altgr_mask = 0, num_lock_mask = 0;
bool masks_known = false;

// The XKB name of each keycode ("AC01"), NUL-terminated; read with the
// masks (two round trips more), from the server's keyboard description.
char key_names[256][XkbKeyNameLength + 1] = {};

// The fullscreen key while it is held (0 when none is): the server repeats
// a held key, and only its first press toggles. With detectable auto-repeat,
// asked for at the first fullscreen key (a round trip a mouse-only game is
// spared), the repeats come as presses with no release between them.
unsigned held_fullscreen_key = 0;
bool repeat_detectable = false;

void toggle_fullscreen_once(const XKeyEvent& event)
{
    if (event.keycode == held_fullscreen_key) {
        return; // a repeat of the held key
    }
    if (!repeat_detectable) {
        Bool supported = False;
        XkbSetDetectableAutoRepeat(x11.display, True, &supported);
        repeat_detectable = true;
    }
    held_fullscreen_key = event.keycode;
    toggle_fullscreen();
}

void find_modifier_masks()
{
    XModifierKeymap* map = XGetModifierMapping(x11.display);
    alt_mask = altgr_mask = num_lock_mask = 0;
    for (int modifier = 0; map != nullptr && modifier < 8; modifier++) {
        for (int i = 0; i < map->max_keypermod; i++) {
            KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
            KeySym sym = code != 0 ? XkbKeycodeToKeysym(x11.display, code, 0, 0) : NoSymbol;
            unsigned bit = 1U << modifier;
            if (sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R) {
                alt_mask |= bit;
            } else if (sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch) {
                altgr_mask |= bit;
            } else if (sym == XK_Num_Lock) {
                num_lock_mask |= bit;
            }
        }
    }
    if (map != nullptr) {
        XFreeModifiermap(map);
    }
    masks_known = true;
}

void find_key_names()
{
    for (auto& name : key_names) {
        name[0] = '\0';
    }
    XkbDescPtr keyboard = XkbGetMap(x11.display, 0, XkbUseCoreKbd);
    if (keyboard == nullptr) {
        return; // a server without XKB: the keysyms alone
    }
    if (XkbGetNames(x11.display, XkbKeyNamesMask, keyboard) == Success && keyboard->names != nullptr &&
        keyboard->names->keys != nullptr) {
        for (int code = keyboard->min_key_code; code <= keyboard->max_key_code && code < 256; code++) {
            std::memcpy(key_names[code], keyboard->names->keys[code].name, XkbKeyNameLength);
            key_names[code][XkbKeyNameLength] = '\0';
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
}

// The character typed, as a code point, from the keysym the key gives with
// its modifiers; 0 for none.
uint32_t typed_code_point(KeySym typed)
{
    return typed > 0xFFFFFFFFUL ? 0 : x11_keysym_code_point(static_cast<uint32_t>(typed));
}

} // namespace

void prepare_key_lookup()
{
    // XLookupString's first call names a charset for the text it writes,
    // by default the X locale's, which loads libX11's locale database (its
    // files and code: about 0.8 ms and 200 KB resident). The game keeps
    // only the keysym, which no charset changes, so it names Latin-1
    // itself; a charset the user set stays.
    setenv("_XKB_CHARSET", "ISO8859-1", 0);
}

void forget_keyboard_mapping()
{
    masks_known = false;
}

void translate_key(const XKeyEvent& event)
{
    if (!masks_known) {
        find_modifier_masks();
        find_key_names();
    }
    XKeyEvent copy = event;
    KeySym base = XLookupKeysym(&copy, 0);
    key_modifiers mods{(event.state & ShiftMask) != 0, (event.state & ControlMask) != 0, (event.state & alt_mask) != 0,
                       (event.state & altgr_mask) != 0, (event.state & num_lock_mask) != 0};
    const char* name = event.keycode < 256 ? key_names[event.keycode] : nullptr;
    key_result result = key_for_x11(static_cast<uint32_t>(base & 0xFFFFFFFFUL), name, mods);
    switch (result.effect) {
    case key_effect::nothing: return;
    case key_effect::fullscreen: toggle_fullscreen_once(event); return;
    case key_effect::codes: post_key_result(result); return;
    case key_effect::text: {
        char text[8];
        KeySym typed = NoSymbol;
        XLookupString(&copy, text, sizeof text, &typed, nullptr);
        int16_t code = pc_code_for_character(typed_code_point(typed));
        if (code >= 0) {
            post_key(static_cast<uint8_t>(code));
        }
        return;
    }
    }
}

void release_key(const XKeyEvent& event)
{
    if (event.keycode == held_fullscreen_key) {
        held_fullscreen_key = 0;
    }
}
