// Fullscreen for the Windows host, as PC emulators do it: Alt+Enter or F11
// makes the window borderless over the whole monitor it is on, the frame at
// the largest whole-number scale that fits, letterboxed, and keeps it so when
// the monitor's resolution changes; the same keys put the window back where
// and as large as it was.
#include "hosts/win32/win32_window.h"

namespace {

bool fullscreen = false;
WINDOWPLACEMENT windowed_placement{};

// Covers the whole of the monitor the window is on.
void cover_monitor()
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(game_window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& all = monitor.rcMonitor;
        SetWindowPos(game_window, HWND_TOP, all.left, all.top, all.right - all.left, all.bottom - all.top,
                     SWP_NOOWNERZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    }
}

} // namespace

bool window_fullscreen()
{
    return fullscreen && game_window != nullptr;
}

void toggle_fullscreen()
{
    if (game_window == nullptr) {
        return;
    }
    auto style = static_cast<DWORD>(GetWindowLongPtrW(game_window, GWL_STYLE));
    if (!fullscreen) {
        windowed_placement.length = sizeof windowed_placement;
        if (!GetWindowPlacement(game_window, &windowed_placement)) {
            return;
        }
        fullscreen = true;
        SetWindowLongPtrW(game_window, GWL_STYLE, static_cast<LONG_PTR>((style & ~WS_OVERLAPPEDWINDOW) | WS_POPUP));
        cover_monitor();
    } else {
        fullscreen = false;
        SetWindowLongPtrW(game_window, GWL_STYLE, static_cast<LONG_PTR>((style & ~WS_POPUP) | WS_OVERLAPPEDWINDOW));
        SetWindowPlacement(game_window, &windowed_placement);
        SetWindowPos(game_window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    client_area_changed();
}

void display_settings_changed()
{
    if (window_fullscreen()) {
        cover_monitor(); // the monitor's resolution changed under the fullscreen window
    }
}

void forget_fullscreen()
{
    fullscreen = false;
}
