// Key presses in the X11 host, by the keysym a key has at its first level,
// so the keys that are not characters mean the same in every layout; what
// types a character comes from XLookupString, which reads no input method
// and no compose table.
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "hosts/common/pc_key.h"
#include "hosts/x11/x11_host.h"
#include "platform/input.h"

namespace {

struct key_entry {
    KeySym keysym;
    pc_key key;
};

constexpr key_entry KEYS[] = {
    {XK_Escape, plain(27)},      {XK_Return, plain(13)},    {XK_KP_Enter, plain(13)}, {XK_BackSpace, plain(8)},
    {XK_Tab, plain(9)},          {XK_Up, extended(72)},     {XK_Down, extended(80)},  {XK_Left, extended(75)},
    {XK_Right, extended(77)},    {XK_Home, extended(71)},   {XK_End, extended(79)},   {XK_Prior, extended(73)},
    {XK_Next, extended(81)},     {XK_Insert, extended(82)}, {XK_Delete, extended(83)}, {XK_F1, extended(59)},
    {XK_F2, extended(60)},       {XK_F3, extended(61)},     {XK_F4, extended(62)},    {XK_F5, extended(63)},
    {XK_F6, extended(64)},       {XK_F7, extended(65)},     {XK_F8, extended(66)},    {XK_F9, extended(67)},
    {XK_F10, extended(68)},      {XK_F12, extended(134)},
    // The keypad's second meanings, printed under its digits.
    {XK_KP_Up, keypad(72)},      {XK_KP_Down, keypad(80)},  {XK_KP_Left, keypad(75)}, {XK_KP_Right, keypad(77)},
    {XK_KP_Home, keypad(71)},    {XK_KP_End, keypad(79)},   {XK_KP_Prior, keypad(73)}, {XK_KP_Next, keypad(81)},
    {XK_KP_Insert, keypad(82)},  {XK_KP_Delete, keypad(83)}, {XK_KP_Begin, keypad(76)},
};

pc_key key_for(KeySym keysym)
{
    for (const key_entry& entry : KEYS) {
        if (entry.keysym == keysym) {
            return entry.key;
        }
    }
    return pc_key{pc_key_kind::none, 0};
}

} // namespace

void translate_key(const XKeyEvent& event)
{
    XKeyEvent copy = event;
    KeySym base = XLookupKeysym(&copy, 0);
    bool ctrl = (event.state & ControlMask) != 0, alt = (event.state & Mod1Mask) != 0;
    bool shift = (event.state & ShiftMask) != 0;
    // Alt+Enter and F11 toggle fullscreen, as PC emulators do. They belong
    // to the window, never to the game: a key there would end a game.
    if (base == XK_F11 || ((base == XK_Return || base == XK_KP_Enter) && alt && !ctrl && !shift)) {
        toggle_fullscreen();
        return;
    }
    char text[8];
    KeySym typed = NoSymbol;
    int length = XLookupString(&copy, text, sizeof text, &typed, nullptr);
    // Ctrl with a letter (as the layout places it) gives the control codes 1 to 26.
    if (ctrl && !alt) {
        if (typed >= XK_a && typed <= XK_z) {
            post_key(static_cast<uint8_t>(typed - XK_a + 1));
        } else if (typed >= XK_A && typed <= XK_Z) {
            post_key(static_cast<uint8_t>(typed - XK_A + 1));
        }
        return;
    }
    pc_key key = key_for(base);
    bool num_lock = (event.state & Mod2Mask) != 0;
    if (key.kind == pc_key_kind::plain) {
        post_key(key.code);
        return;
    }
    if (key.kind == pc_key_kind::extended || (key.kind == pc_key_kind::keypad && !num_lock)) {
        post_key(0);
        post_key(key.code);
        return;
    }
    // A printable character, typed without Ctrl or Alt.
    if (!alt && length == 1 && static_cast<unsigned char>(text[0]) >= 32 && static_cast<unsigned char>(text[0]) <= 126) {
        post_key(static_cast<uint8_t>(text[0]));
    }
}
