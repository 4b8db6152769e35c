// The two text channels of the Windows host, standing in for the console and
// standard output of a program started from a prompt. A program built for
// the window subsystem gets no console of its own: each channel writes its
// bytes, unchanged, to the standard handle it was given when that was
// redirected (a file, a pipe), else to the console of the prompt it was
// started from (AttachConsole), else holds them for a window of their own
// shown before the program ends, a message box in a fixed-pitch font, so the
// columns of the usage text line up as they did on the console.
#include "hosts/win32/win32_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/host.h"

namespace {

enum class channel_state { unresolved, handle, message_box };

struct channel {
    DWORD which; // STD_ERROR_HANDLE or STD_OUTPUT_HANDLE
    channel_state state;
    HANDLE handle;
};

channel console_channel{STD_ERROR_HANDLE, channel_state::unresolved, nullptr};
channel output_channel{STD_OUTPUT_HANDLE, channel_state::unresolved, nullptr};

// The console of the process that started us, opened once for both channels.
bool console_tried = false;
HANDLE console_output = INVALID_HANDLE_VALUE;

// What the message box will say: both channels' text in the order written.
// Fixed in size, so writing never allocates; the program's texts are a few
// hundred bytes.
constexpr size_t HELD_CAPACITY = 8192;
char held[HELD_CAPACITY];
size_t held_length = 0;
wchar_t held_wide[HELD_CAPACITY + 1];

bool usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

HANDLE parent_console()
{
    if (!console_tried) {
        console_tried = true;
        if (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED) {
            // ERROR_ACCESS_DENIED: attached to a console already.
            console_output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
        }
    }
    return console_output;
}

void resolve(channel& out)
{
    HANDLE given = GetStdHandle(out.which);
    if (usable(given)) {
        out.handle = given;
        out.state = channel_state::handle;
        return;
    }
    HANDLE console = parent_console();
    if (console != INVALID_HANDLE_VALUE) {
        out.handle = console;
        out.state = channel_state::handle;
        return;
    }
    out.state = channel_state::message_box;
}

void hold(const char* bytes, size_t count)
{
    size_t room = HELD_CAPACITY - held_length;
    size_t taken = count < room ? count : room;
    std::memcpy(held + held_length, bytes, taken);
    held_length += taken;
}

void write_channel(channel& out, const char* bytes, size_t count)
{
    if (out.state == channel_state::unresolved) {
        resolve(out);
    }
    if (out.state == channel_state::message_box) {
        hold(bytes, count);
        return;
    }
    while (count > 0) {
        DWORD chunk = count > 0x40000000U ? 0x40000000U : static_cast<DWORD>(count);
        DWORD written = 0;
        if (!WriteFile(out.handle, bytes, chunk, &written, nullptr) || written == 0) {
            return; // nowhere to report a broken channel; the text is lost
        }
        bytes += written;
        count -= written;
    }
}

// The window the held text is shown in: the text in a fixed-pitch font of
// the size of the system's message font, the information or error icon
// beside it and an OK button below, as a message box has them. Enter, Esc,
// the button or closing the window dismisses it.
constexpr int MARGIN_DIALOG_UNITS = 7; // a dialog's margin, in quarters of the message font's width

bool text_window_done = false;

LRESULT CALLBACK text_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
            DestroyWindow(window);
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        text_window_done = true;
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

// The text's size when drawn with this font, line breaks kept, nothing wrapped.
SIZE text_extent(HFONT font, const wchar_t* text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ before = SelectObject(dc, font);
    RECT box{0, 0, 0, 0};
    DrawTextW(dc, text, -1, &box, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_NOCLIP);
    SelectObject(dc, before);
    ReleaseDC(nullptr, dc);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

// False when the window cannot be made; the caller then falls back on a
// plain message box.
bool show_text_window(const wchar_t* text, bool error)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = text_window_proc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = L"minehunt_text";
    if (RegisterClassExW(&window_class) == 0) {
        return false;
    }

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        metrics.lfMessageFont.lfHeight = -12;
        std::wcscpy(metrics.lfMessageFont.lfFaceName, L"Segoe UI");
    }
    HFONT button_font = CreateFontIndirectW(&metrics.lfMessageFont);
    // Consolas where there is one; any fixed-pitch face of the modern family
    // otherwise, as the font mapper picks it.
    LOGFONTW fixed{};
    fixed.lfHeight = metrics.lfMessageFont.lfHeight;
    fixed.lfWeight = FW_NORMAL;
    fixed.lfCharSet = DEFAULT_CHARSET;
    fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::wcscpy(fixed.lfFaceName, L"Consolas");
    HFONT text_font = CreateFontIndirectW(&fixed);

    SIZE text_size = text_extent(text_font, text);
    SIZE unit = text_extent(button_font, L"M");
    int margin = unit.cx * MARGIN_DIALOG_UNITS / 4 + 4;
    int icon = GetSystemMetrics(SM_CXICON);
    int button_w = unit.cx * 7, button_h = unit.cy * 7 / 4;
    int client_w = margin + icon + margin + text_size.cx + margin;
    int text_h = text_size.cy > icon ? text_size.cy : icon;
    int client_h = margin + text_h + margin + button_h + margin;

    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    DWORD ex_style = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;
    RECT outer{0, 0, client_w, client_h};
    AdjustWindowRectEx(&outer, style, FALSE, ex_style);
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int outer_w = outer.right - outer.left, outer_h = outer.bottom - outer.top;
    int x = work.left + (work.right - work.left - outer_w) / 2;
    int y = work.top + (work.bottom - work.top - outer_h) / 2;

    HWND window = CreateWindowExW(ex_style, window_class.lpszClassName, L"minehunt", style, x, y, outer_w, outer_h,
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        DeleteObject(text_font);
        DeleteObject(button_font);
        UnregisterClassW(window_class.lpszClassName, instance);
        return false;
    }
    HWND picture = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, icon, icon,
                                   window, nullptr, instance, nullptr);
    SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, error ? IDI_ERROR : IDI_INFORMATION)),
                 0);
    HWND words = CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                                 margin + icon + margin, margin, text_size.cx, text_size.cy, window, nullptr, instance,
                                 nullptr);
    SendMessageW(words, WM_SETFONT, reinterpret_cast<WPARAM>(text_font), FALSE);
    HWND button = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                  client_w - margin - button_w, client_h - margin - button_h, button_w, button_h, window,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(button_font), FALSE);

    MessageBeep(error ? MB_ICONERROR : MB_ICONINFORMATION);
    text_window_done = false;
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    SetFocus(button);
    MSG message;
    while (!text_window_done && GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The dialog keys: Enter for the default button, Esc for cancel.
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DeleteObject(text_font);
    DeleteObject(button_font);
    UnregisterClassW(window_class.lpszClassName, instance);
    return true;
}

} // namespace

void host_console_write(const char* bytes, size_t count)
{
    write_channel(console_channel, bytes, count);
}

void host_stdout_write(const char* bytes, size_t count)
{
    write_channel(output_channel, bytes, count);
}

void show_held_text(int status)
{
    if (held_length == 0) {
        return;
    }
    // The texts are the PC's own characters: code page 437, as a DOS
    // console would have shown them.
    int length = MultiByteToWideChar(437, 0, held, static_cast<int>(held_length), held_wide,
                                     static_cast<int>(HELD_CAPACITY));
    if (length <= 0) {
        length = MultiByteToWideChar(CP_ACP, 0, held, static_cast<int>(held_length), held_wide,
                                     static_cast<int>(HELD_CAPACITY));
    }
    held_wide[length > 0 ? length : 0] = L'\0';
    held_length = 0;
    bool error = status > 1;
    if (!show_text_window(held_wide, error)) {
        MessageBoxW(nullptr, held_wide, L"minehunt", MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION) | MB_SETFOREGROUND);
    }
}
