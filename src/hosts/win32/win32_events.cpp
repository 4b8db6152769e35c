// The Windows host's input, standing in for the PC's keyboard and mouse: the
// window's messages turned into the platform's pointer moves, button
// changes, key codes and the end of the program, in arrival order. host_poll
// takes what is queued; host_wait sleeps in MsgWaitForMultipleObjectsEx
// until a message comes or the calendar clock's second turns, so an idle
// game costs no CPU.
#include "hosts/win32/win32_window.h"

#include <windowsx.h>

#include "hosts/win32/win32_clock.h"
#include "hosts/common/key_table.h"
#include "platform/host.h"
#include "platform/input.h"

namespace {

// The buttons held down now, one bit each; the window holds the mouse
// capture while any is, so a release outside it is still seen.
unsigned held_buttons = 0;

// Whether the system has been asked to say when the pointer leaves the
// client area (WM_MOUSELEAVE), which it does once for each asking.
bool leave_tracked = false;

void post_client_point(int cx, int cy)
{
    frame_point point = client_to_frame(cx, cy);
    post_pointer_motion(point.x, point.y);
}

void post_pointer_at(LPARAM lparam)
{
    post_client_point(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
}

// A move in the client area: handed over, and the leaving asked for.
void pointer_moved(LPARAM lparam)
{
    if (!leave_tracked) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, game_window, 0};
        leave_tracked = TrackMouseEvent(&track) != FALSE;
    }
    post_pointer_at(lparam);
}

// The pointer left the client area with no button held, so no move outside
// comes: the place it went to is handed over, and the arrow rests at the
// nearest edge of the board as the driver holds it in.
void pointer_left()
{
    leave_tracked = false;
    POINT at{};
    if (GetCursorPos(&at) && ScreenToClient(game_window, &at)) {
        post_client_point(at.x, at.y);
    }
}

void button_changed(int16_t button, bool down, LPARAM lparam)
{
    post_pointer_at(lparam);
    post_button(button, down);
    unsigned bit = 1U << button;
    if (down) {
        if (held_buttons == 0) {
            SetCapture(game_window);
        }
        held_buttons |= bit;
    } else {
        held_buttons &= ~bit;
        if (held_buttons == 0 && GetCapture() == game_window) {
            ReleaseCapture();
        }
    }
}

int16_t x_button(WPARAM wparam)
{
    return GET_XBUTTON_WPARAM(wparam) == XBUTTON1 ? 3 : 4;
}

uint8_t scan_code(LPARAM lparam)
{
    return static_cast<uint8_t>((static_cast<unsigned long>(lparam) >> 16) & 0xFFU);
}

bool extended_key(LPARAM lparam)
{
    return ((static_cast<unsigned long>(lparam) >> 24) & 1U) != 0;
}

bool repeated_key(LPARAM lparam)
{
    return ((static_cast<unsigned long>(lparam) >> 30) & 1U) != 0;
}

int repeat_count(LPARAM lparam)
{
    int count = static_cast<int>(static_cast<unsigned long>(lparam) & 0xFFFFU);
    return count > 0 ? count : 1;
}

bool held(int virtual_key)
{
    return GetKeyState(virtual_key) < 0;
}

// Whether the key-down handled last types its character: its WM_CHAR (which
// TranslateMessage queues right behind it) is then the key's, and no other
// WM_CHAR is.
bool text_expected = false;

bool keypad_digit(WPARAM wparam)
{
    return (wparam >= VK_NUMPAD0 && wparam <= VK_NUMPAD9) || wparam == VK_DECIMAL;
}

// The keypad's keys with an arrow and a digit, as Windows reports them:
// the digit's virtual key, or the arrow's without the extended flag.
bool two_meaning_keypad_key(WPARAM wparam, uint8_t scan, bool extended)
{
    return keypad_digit(wparam) || (!extended && scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E);
}

key_modifiers modifiers_now(bool alt)
{
    key_modifiers mods{};
    mods.shift = held(VK_SHIFT);
    mods.ctrl = held(VK_CONTROL);
    mods.alt = alt || held(VK_MENU);
    // AltGr comes as the right Alt with a left Ctrl that Windows adds.
    mods.altgr = held(VK_RMENU) && held(VK_LCONTROL);
    mods.num_lock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    return mods;
}

bool modifier_key(WPARAM wparam)
{
    switch (wparam) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL:
    case VK_RCONTROL: case VK_LMENU: case VK_RMENU: case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
    case VK_LWIN: case VK_RWIN:
        return true;
    default:
        return false;
    }
}

// A key going down, looked up in the key table by its PC scan code. Returns
// false for what the system should handle itself (Alt+F4, Alt+Space, Alt+Tab).
bool key_down(WPARAM wparam, LPARAM lparam, bool alt)
{
    uint8_t scan = scan_code(lparam);
    bool extended = extended_key(lparam);
    key_modifiers mods = modifiers_now(alt);
    if (two_meaning_keypad_key(wparam, scan, extended)) {
        mods = keypad_resolved(mods, keypad_digit(wparam)); // Shift, if held, was let go for a digit
    }
    key_result result = key_for_win32(scan, extended, mods);
    text_expected = result.effect == key_effect::text;
    switch (result.effect) {
    case key_effect::fullscreen:
        if (!repeated_key(lparam)) {
            toggle_fullscreen(); // never a key for the game
        }
        return true;
    case key_effect::codes:
        for (int i = repeat_count(lparam); i > 0; i--) {
            post_key_result(result);
        }
        return true;
    case key_effect::text:
        return true;
    case key_effect::nothing:
        break;
    }
    // A modifier alone is kept from the system, which would enter the
    // window's menu; the window's own combinations are its.
    return modifier_key(wparam) || !alt;
}

// A character typed by the key-down just handled, UTF-16 as the window's
// messages bring it: its code in the PC's character set, if it has one.
void character_typed(WPARAM wparam, LPARAM lparam)
{
    if (!text_expected) {
        return; // the key's codes came from its key-down, or it has none
    }
    int16_t code = pc_code_for_character(static_cast<uint32_t>(wparam));
    if (code < 0) {
        return;
    }
    for (int i = repeat_count(lparam); i > 0; i--) {
        post_key(static_cast<uint8_t>(code));
    }
}

} // namespace

LRESULT CALLBACK game_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (window != game_window || game_window == nullptr) {
        return DefWindowProcW(window, message, wparam, lparam); // being created or destroyed
    }
    switch (message) {
    case WM_CLOSE:
        host_exit(0); // Alt+F4 or the close button: ends the game like Esc
    case WM_ERASEBKGND:
        return 1; // every pixel is painted by WM_PAINT
    case WM_PAINT:
        paint_window();
        return 0;
    case WM_SIZE:
        client_area_changed();
        return 0;
    case WM_DISPLAYCHANGE:
        display_settings_changed();
        return 0;
    case WM_GETMINMAXINFO:
        if (!window_fullscreen()) {
            minimum_window_size(*reinterpret_cast<MINMAXINFO*>(lparam));
        }
        return 0;
    case WM_DPICHANGED: {
        // Moved to a monitor of another DPI: take the size the system offers.
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        if (!window_fullscreen()) {
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(lparam) == HTCLIENT) {
            SetCursor(nullptr); // the game paints its own arrow into the frame
            return TRUE;
        }
        break;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE; // the click that brings the window forward is a click in the game
    case WM_MOUSEMOVE:
        pointer_moved(lparam);
        return 0;
    case WM_MOUSELEAVE:
        pointer_left();
        return 0;
    case WM_LBUTTONDOWN: button_changed(0, true, lparam); return 0;
    case WM_LBUTTONUP: button_changed(0, false, lparam); return 0;
    case WM_RBUTTONDOWN: button_changed(1, true, lparam); return 0;
    case WM_RBUTTONUP: button_changed(1, false, lparam); return 0;
    case WM_MBUTTONDOWN: button_changed(2, true, lparam); return 0;
    case WM_MBUTTONUP: button_changed(2, false, lparam); return 0;
    case WM_XBUTTONDOWN: button_changed(x_button(wparam), true, lparam); return TRUE;
    case WM_XBUTTONUP: button_changed(x_button(wparam), false, lparam); return TRUE;
    case WM_CAPTURECHANGED:
        held_buttons = 0;
        return 0;
    case WM_KEYDOWN:
        key_down(wparam, lparam, false);
        return 0;
    case WM_SYSKEYDOWN:
        // With Alt held, or F10: kept from the system, which would enter
        // the window's menu, but for the window's own keys (Alt+F4).
        if (key_down(wparam, lparam, (static_cast<unsigned long>(lparam) & (1UL << 29)) != 0)) {
            return 0;
        }
        break;
    case WM_SYSKEYUP:
        if (wparam == VK_F4) {
            break;
        }
        return 0; // releasing Alt does not enter the menu
    case WM_CHAR:
        character_typed(wparam, lparam);
        return 0;
    case WM_SYSCHAR:
        if (wparam == ' ') {
            break; // Alt+Space: the window's own menu
        }
        return 0; // no beep for an Alt combination
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void host_poll()
{
    if (game_window == nullptr) {
        return;
    }
    MSG message{};
    // A message is taken only while the driver has room for all it brings
    // (a move and a button change); the rest waits in the message queue.
    while (!input_full() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            host_exit(0);
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void host_wait()
{
    DWORD timeout = milliseconds_to_next_second();
    if (game_window == nullptr) {
        Sleep(timeout); // no window, so no message can come
        return;
    }
    // Also returns for a message already seen but not yet taken.
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}
