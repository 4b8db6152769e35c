// The Windows host's display, standing in for the PC's graphics adapter and
// its monitor: one window showing the 640-pixel-wide indexed frame at the
// largest whole-number scale that fits, centred between black borders, the
// 640 x 350 screen's rows repeated to the 4:3 shape of 640 x 480 unless the
// player asked for square pixels (window_layout.h). The picture as presented
// is kept as an 8-bit DIB with the 16-colour table and drawn by
// StretchDIBits with COLORONCOLOR, which repeats pixels and never blends
// them; a present draws only the picture rows of the boxes that changed.
// Also says whether there is a mouse.
#include "hosts/win32/win32_window.h"

#include <algorithm>
#include <cstdlib>

#include "hosts/common/picture_pixels.h"
#include "hosts/common/screen_choice.h"
#include "hosts/common/titles.h"
#include "hosts/common/window_layout.h"
#include "hosts/common/window_placement.h"
#include "platform/host.h"

HWND game_window = nullptr;

namespace {

constexpr int FRAME_WIDTH = 640;
constexpr int MAX_PICTURE_HEIGHT = 480;
constexpr DWORD WINDOW_STYLE = WS_OVERLAPPEDWINDOW;
constexpr const wchar_t* CLASS_NAME = L"minehunt";

bool class_registered = false;

// The screen offered: 640 x 480 unless the player chose the 640 x 350 one,
// and how its rows are shown.
screen_opened screen{HOST_ADAPTER_VGA, row_shape::square, 480, 480};

// The window's own device context (CS_OWNDC), kept for the window's life.
HDC window_dc = nullptr;
bool window_shown = false; // created hidden; shown by the first present

// The picture as last presented (the frame, its rows repeated when tall),
// bottom row first as a DIB stores it, with its colour table. Fixed in
// size, so presenting never allocates.
uint8_t shown_pixels[FRAME_WIDTH * MAX_PICTURE_HEIGHT];
int shown_width = 0, shown_height = 0; // the frame's; 0 until the first present
struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
} dib{};

// Where the picture lies in the client area: each picture pixel a scale x
// scale block, its top left corner at (layout.left, layout.top).
int client_w = 0, client_h = 0;
window_layout layout{1, 0, 0, FRAME_WIDTH, MAX_PICTURE_HEIGHT};

// The title in the window's own characters, converted once: never while
// the game runs.
wchar_t titles[2][64];

void place_frame()
{
    RECT client{};
    GetClientRect(game_window, &client);
    client_w = client.right - client.left;
    client_h = client.bottom - client.top;
    layout = layout_picture(client_w, client_h, FRAME_WIDTH, screen.picture_height);
}

// The window size, frame included, for a client area of w x h.
SIZE framed_size(int w, int h)
{
    RECT rect{0, 0, w, h};
    AdjustWindowRectEx(&rect, WINDOW_STYLE, FALSE, 0);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

screen_rect rect_of(const RECT& r)
{
    return screen_rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Picture rows [p0, p1) and columns [x0, x1) drawn at their place.
void draw_picture_part(HDC dc, int x0, int p0, int x1, int p1)
{
    int w = x1 - x0, h = p1 - p0;
    if (w <= 0 || h <= 0) {
        return;
    }
    int k = layout.scale;
    // A bottom-up DIB counts source rows from its bottom.
    StretchDIBits(dc, layout.left + x0 * k, layout.top + p0 * k, w * k, h * k, x0, screen.picture_height - p1, w,
                  h, shown_pixels, reinterpret_cast<const BITMAPINFO*>(&dib), DIB_RGB_COLORS, SRCCOPY);
}

// Frame rows [y0, y1) and columns [x0, x1): the picture rows showing them.
void draw_frame_part(HDC dc, int x0, int y0, int x1, int y1)
{
    int16_t p0 = 0, p1 = 0;
    picture_rows_of(static_cast<int16_t>(y0), static_cast<int16_t>(y1), screen.frame_height, screen.shape, &p0, &p1);
    draw_picture_part(dc, x0, p0, x1, p1);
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
    int left = layout.left, top = layout.top;
    int right = left + layout.width, bottom = top + layout.height;
    fill_black(dc, 0, 0, client_w, top);
    fill_black(dc, 0, bottom, client_w, client_h);
    fill_black(dc, 0, top, left, bottom);
    fill_black(dc, right, top, client_w, bottom);
    draw_picture_part(dc, 0, 0, FRAME_WIDTH, screen.picture_height);
}

// Brings the kept picture up to date in one box of the frame: every picture
// row that shows one of its rows.
void copy_box(const host_frame& frame, int x0, int y0, int x1, int y1)
{
    x0 = std::clamp(x0, 0, static_cast<int>(frame.width));
    x1 = std::clamp(x1, x0, static_cast<int>(frame.width));
    int16_t p0 = 0, p1 = 0;
    picture_rows_of(static_cast<int16_t>(y0), static_cast<int16_t>(y1), frame.height, screen.shape, &p0, &p1);
    if (x0 >= x1 || p0 >= p1) {
        return;
    }
    // The DIB keeps the palette's indexes, bottom-up.
    static constexpr uint8_t indexes[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    uint8_t* first_row = shown_pixels + static_cast<size_t>(screen.picture_height - 1 - p0) * FRAME_WIDTH + x0;
    convert_picture(picture_frame{frame.pixels, frame.width, frame.height, screen.shape}, indexes, 1, x0, p0, x1, p1,
                    first_row, -FRAME_WIDTH);
}

void convert_title(bool awaiting)
{
    wchar_t* out = titles[awaiting ? 1 : 0];
    int length = MultiByteToWideChar(CP_UTF8, 0, window_title(awaiting), -1, out, 64);
    if (length <= 0) {
        out[0] = L'\0';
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
        return screen.adapter; // the one window is open already
    }
    if (!class_registered && !host_video_init(why)) {
        return HOST_ADAPTER_NONE;
    }
    screen = open_screen(std::getenv("MINEHUNT_SCREEN"), "MINEHUNT_SCREEN");
    convert_title(false);
    convert_title(true);

    // The largest whole scale at which the window, frame and title bar
    // included, fits the primary monitor's work area, centred there
    // (window_placement.h).
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    screen_rect whole{0, 0, FRAME_WIDTH, screen.picture_height}, work{};
    if (GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        whole = rect_of(monitor.rcMonitor);
        work = rect_of(monitor.rcWork);
    }
    RECT sides{0, 0, 0, 0};
    AdjustWindowRectEx(&sides, WINDOW_STYLE, FALSE, 0);
    frame_extents frame{-sides.left, sides.right, -sides.top, sides.bottom};
    window_placement placed = place_window(whole, work, frame, FRAME_WIDTH, screen.picture_height);
    int x = placed.outer.x, y = placed.outer.y;
    SIZE size{placed.outer.width, placed.outer.height};

    // Hidden until the first frame: a start refused right after graphics
    // comes up never flashes a window.
    game_window = CreateWindowExW(0, CLASS_NAME, titles[0], WINDOW_STYLE, x, y, size.cx, size.cy, nullptr, nullptr,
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
    return screen.adapter;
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
    if (game_window == nullptr || frame.width != FRAME_WIDTH || frame.height != screen.frame_height) {
        return;
    }
    bool whole = shown_width != frame.width || shown_height != frame.height;
    set_colours(frame.palette);
    if (whole) {
        shown_width = frame.width;
        shown_height = frame.height;
        dib.header.biWidth = frame.width;
        dib.header.biHeight = screen.picture_height; // positive: bottom-up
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
        SetWindowTextW(game_window, titles[awaiting ? 1 : 0]);
    }
}

void host_pointer_range(int16_t, int16_t, int16_t, int16_t)
{
    // The window always shows the whole frame.
}

frame_point client_to_frame(int cx, int cy)
{
    frame_point point{0, 0};
    window_to_frame(layout, screen.frame_height, screen.shape, cx, cy, &point.x, &point.y);
    return point;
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
    SIZE least = framed_size(FRAME_WIDTH, screen.picture_height);
    limits.ptMinTrackSize = POINT{least.cx, least.cy};
}
