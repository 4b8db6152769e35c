// The Windows host's display, standing in for the PC's graphics adapter: one
// window showing the 640-pixel-wide indexed frame at the largest whole-number
// scale that fits, centred between black borders. The frame as presented is
// kept as an 8-bit DIB with the 16-colour table and drawn by StretchDIBits
// with COLORONCOLOR, which repeats pixels and never blends them; a present
// draws only the boxes that changed. Also says whether there is a mouse.
#include "hosts/win32/win32_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/common/screen_choice.h"
#include "platform/host.h"

HWND game_window = nullptr;

namespace {

constexpr int FRAME_WIDTH = 640;
constexpr int MAX_FRAME_HEIGHT = 480;
constexpr DWORD WINDOW_STYLE = WS_OVERLAPPEDWINDOW;
constexpr const wchar_t* CLASS_NAME = L"minehunt";
constexpr const wchar_t* WINDOW_TITLE = L"minehunt";
// While the game waits for the key after a game: the one place the window
// says what to do next, and what a screen reader reads out.
constexpr const wchar_t* AWAITING_KEY_TITLE = L"minehunt \u2014 a key for a new game, Esc to quit";

bool class_registered = false;

// The screen offered: 640 x 480 unless the player chose the 640 x 350 one.
host_adapter adapter = HOST_ADAPTER_VGA;
int frame_height = MAX_FRAME_HEIGHT;

// The window's own device context (CS_OWNDC), kept for the window's life.
HDC window_dc = nullptr;
bool window_shown = false; // created hidden; shown by the first present

// The frame as last presented, bottom row first as a DIB stores it, with its
// colour table. Fixed in size, so presenting never allocates.
uint8_t shown_pixels[FRAME_WIDTH * MAX_FRAME_HEIGHT];
int shown_width = 0, shown_height = 0; // 0 until the first present
struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
} dib{};

// Where the frame lies in the client area: each frame pixel a scale x scale
// block, its top left corner at (offset_x, offset_y).
int client_w = 0, client_h = 0;
int scale = 1, offset_x = 0, offset_y = 0;

std::string open_warning;

int floor_div(int value, int divisor)
{
    int quotient = value / divisor;
    if (value % divisor != 0 && value < 0) {
        quotient--;
    }
    return quotient;
}

int16_t to_int16(int value)
{
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

void place_frame()
{
    RECT client{};
    GetClientRect(game_window, &client);
    client_w = client.right - client.left;
    client_h = client.bottom - client.top;
    int height = shown_height > 0 ? shown_height : frame_height;
    scale = std::max(1, std::min(client_w / FRAME_WIDTH, client_h / height));
    offset_x = floor_div(client_w - FRAME_WIDTH * scale, 2);
    offset_y = floor_div(client_h - height * scale, 2);
}

// The window size, frame included, for a client area of w x h.
SIZE framed_size(int w, int h)
{
    RECT rect{0, 0, w, h};
    AdjustWindowRectEx(&rect, WINDOW_STYLE, FALSE, 0);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Frame rows [y0, y1) and columns [x0, x1) drawn at their place.
void draw_frame_part(HDC dc, int x0, int y0, int x1, int y1)
{
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) {
        return;
    }
    // A bottom-up DIB counts source rows from its bottom.
    StretchDIBits(dc, offset_x + x0 * scale, offset_y + y0 * scale, w * scale, h * scale, x0, shown_height - y1,
                  w, h, shown_pixels, reinterpret_cast<const BITMAPINFO*>(&dib), DIB_RGB_COLORS, SRCCOPY);
}

void fill_black(HDC dc, int left, int top, int right, int bottom)
{
    if (right > left && bottom > top) {
        RECT rect{left, top, right, bottom};
        FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
}

// The frame and the borders around it, all of the client area.
void draw_everything(HDC dc)
{
    if (shown_width == 0) {
        fill_black(dc, 0, 0, client_w, client_h);
        return;
    }
    int right = offset_x + FRAME_WIDTH * scale, bottom = offset_y + shown_height * scale;
    fill_black(dc, 0, 0, client_w, offset_y);
    fill_black(dc, 0, bottom, client_w, client_h);
    fill_black(dc, 0, offset_y, offset_x, bottom);
    fill_black(dc, right, offset_y, client_w, bottom);
    draw_frame_part(dc, 0, 0, FRAME_WIDTH, shown_height);
}

// Brings the kept copy up to date in one box of the frame.
void copy_box(const host_frame& frame, int x0, int y0, int x1, int y1)
{
    x0 = std::clamp(x0, 0, static_cast<int>(frame.width));
    x1 = std::clamp(x1, x0, static_cast<int>(frame.width));
    y0 = std::clamp(y0, 0, static_cast<int>(frame.height));
    y1 = std::clamp(y1, y0, static_cast<int>(frame.height));
    auto count = static_cast<size_t>(x1 - x0);
    for (int y = y0; y < y1; y++) {
        const uint8_t* from = frame.pixels + static_cast<size_t>(y) * static_cast<size_t>(frame.width) + x0;
        uint8_t* to = shown_pixels + static_cast<size_t>(frame.height - 1 - y) * FRAME_WIDTH + x0;
        std::memcpy(to, from, count);
    }
}

void set_colours(const uint32_t* palette)
{
    for (int i = 0; i < 16; i++) {
        dib.colours[i] = RGBQUAD{static_cast<BYTE>(palette[i]), static_cast<BYTE>(palette[i] >> 8),
                                 static_cast<BYTE>(palette[i] >> 16), 0};
    }
}

} // namespace

bool host_pointer_present()
{
    return GetSystemMetrics(SM_MOUSEPRESENT) != 0;
}

bool host_video_init(const char** why)
{
    if (class_registered) {
        return true;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_OWNDC; // one device context for the window's life
    window_class.lpfnWndProc = game_window_procedure;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    window_class.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window_class.lpszClassName = CLASS_NAME;
    if (RegisterClassExW(&window_class) == 0) {
        *why = "cannot register the window class";
        return false;
    }
    class_registered = true;
    return true;
}

host_adapter host_video_open(const char** why)
{
    if (game_window != nullptr) {
        return adapter; // the one window is open already
    }
    if (!class_registered && !host_video_init(why)) {
        return HOST_ADAPTER_NONE;
    }
    adapter = screen_choice(std::getenv("MINEHUNT_SCREEN"), "MINEHUNT_SCREEN", &open_warning).adapter;
    if (!open_warning.empty()) {
        host_console_write(open_warning.data(), open_warning.size());
    }
    frame_height = adapter == HOST_ADAPTER_EGA ? 350 : MAX_FRAME_HEIGHT;

    // The largest whole scale at which the window, frame and title bar
    // included, fits the primary monitor's work area.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT work{0, 0, FRAME_WIDTH, frame_height};
    if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        work = monitor.rcWork;
    }
    int work_w = work.right - work.left, work_h = work.bottom - work.top;
    int k = 1;
    while (true) {
        SIZE bigger = framed_size(FRAME_WIDTH * (k + 1), frame_height * (k + 1));
        if (bigger.cx > work_w || bigger.cy > work_h) {
            break;
        }
        k++;
    }
    SIZE size = framed_size(FRAME_WIDTH * k, frame_height * k);
    int x = work.left + std::max(0, (work_w - static_cast<int>(size.cx)) / 2);
    int y = work.top + std::max(0, (work_h - static_cast<int>(size.cy)) / 2);

    // Hidden until the first frame: a start refused right after graphics
    // comes up never flashes a window.
    game_window = CreateWindowExW(0, CLASS_NAME, WINDOW_TITLE, WINDOW_STYLE, x, y, size.cx, size.cy, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (game_window == nullptr) {
        *why = "cannot open a window";
        return HOST_ADAPTER_NONE;
    }
    window_dc = GetDC(game_window);
    if (window_dc == nullptr) {
        DestroyWindow(game_window);
        game_window = nullptr;
        *why = "cannot draw into the window";
        return HOST_ADAPTER_NONE;
    }
    SetStretchBltMode(window_dc, COLORONCOLOR);
    dib.header.biSize = sizeof dib.header;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 8;
    dib.header.biCompression = BI_RGB;
    dib.header.biClrUsed = 16;
    window_shown = false;
    shown_width = 0;
    shown_height = 0;
    place_frame();
    return adapter;
}

void host_video_close()
{
    if (game_window == nullptr) {
        return;
    }
    forget_fullscreen();
    HWND closing = game_window;
    game_window = nullptr; // the window procedure ignores what destroying it sends
    DestroyWindow(closing);
    window_dc = nullptr;
    window_shown = false;
    shown_width = 0;
    shown_height = 0;
}

void host_present(const host_frame& frame)
{
    if (game_window == nullptr || frame.width != FRAME_WIDTH || frame.height <= 0 ||
        frame.height > MAX_FRAME_HEIGHT) {
        return;
    }
    bool whole = shown_width != frame.width || shown_height != frame.height;
    set_colours(frame.palette);
    if (whole) {
        shown_width = frame.width;
        shown_height = frame.height;
        dib.header.biWidth = frame.width;
        dib.header.biHeight = frame.height; // positive: bottom-up
        copy_box(frame, 0, 0, frame.width, frame.height);
        place_frame();
    } else {
        for (int i = 0; i < frame.changed_count; i++) {
            const host_box& box = frame.changed[i];
            copy_box(frame, box.x0, box.y0, box.x1, box.y1);
        }
    }
    if (!window_shown) {
        window_shown = true;
        ShowWindow(game_window, SW_SHOWNORMAL);
        place_frame();
        whole = true;
    }
    if (IsIconic(game_window)) {
        return; // painted again from the copy when it is restored
    }
    if (whole) {
        draw_everything(window_dc);
    } else {
        for (int i = 0; i < frame.changed_count; i++) {
            const host_box& box = frame.changed[i];
            draw_frame_part(window_dc, std::max<int>(box.x0, 0), std::max<int>(box.y0, 0),
                            std::min<int>(box.x1, shown_width), std::min<int>(box.y1, shown_height));
        }
    }
    GdiFlush(); // on the screen now, not when GDI's batch fills
}

void host_awaiting_key(bool awaiting)
{
    if (game_window != nullptr) {
        SetWindowTextW(game_window, awaiting ? AWAITING_KEY_TITLE : WINDOW_TITLE);
    }
}

void host_pointer_range(int16_t, int16_t, int16_t, int16_t)
{
    // The window always shows the whole frame.
}

frame_point client_to_frame(int cx, int cy)
{
    return frame_point{to_int16(floor_div(cx - offset_x, scale)), to_int16(floor_div(cy - offset_y, scale))};
}

void client_area_changed()
{
    if (game_window == nullptr) {
        return;
    }
    place_frame();
    InvalidateRect(game_window, nullptr, FALSE);
}

void paint_window()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(game_window, &paint);
    if (dc != nullptr) {
        draw_everything(dc);
    }
    EndPaint(game_window, &paint);
}

void minimum_window_size(MINMAXINFO& limits)
{
    SIZE least = framed_size(FRAME_WIDTH, frame_height);
    limits.ptMinTrackSize = POINT{least.cx, least.cy};
}
