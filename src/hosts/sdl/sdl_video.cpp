// The window host's display: one SDL window showing the 640-pixel-wide
// indexed frame, scaled up by the largest whole number that fits, centred
// between black borders. On X11 with RENDER the X server scales the frame
// (sdl_xrender.cpp); elsewhere it is drawn into SDL's window surface. The
// window is shown once the game first waits, with its first frame complete.
// Also says whether there is a pointing device at all.
#include "hosts/sdl/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "hosts/common/screen_choice.h"
#include "hosts/sdl/sdl_convert.h"
#include "hosts/sdl/sdl_system.h"
#include "hosts/sdl/sdl_title.h"
#include "hosts/sdl/sdl_trace.h"
#include "hosts/sdl/sdl_xrender.h"
#include "platform/host.h"
#include "platform/input.h"

namespace {

constexpr int FRAME_WIDTH = 640;

constexpr const char* WINDOW_TITLE = "minehunt";
// While the game waits for the key after a game: the one place the window
// says what to do next, and what a screen reader reads out.
constexpr const char* AWAITING_KEY_TITLE = "minehunt \u2014 a key for a new game, Esc to quit";

// The screen offered: 640 x 480 unless the player chose the 640 x 350 one.
host_adapter adapter = HOST_ADAPTER_VGA;
int frame_height = 480;

SDL_Window* window = nullptr;
bool window_shown = false; // created hidden; shown when the game first waits
bool frame_held = false;    // a frame has been presented since the display opened
bool frame_skipped = false; // a present arrived while the window was minimised

// With the server scaling: the layout the window was last painted with, and
// whether it still shows the pixmap so laid out.
bool server_scaled = false;
xrender_layout painted{0, 0, 0, 0, 0};
bool painted_valid = false;

// Where the last frame went in the window: each frame pixel a scale x scale
// block, the frame's top left corner at (offset_x, offset_y).
int scale = 1;
int offset_x = 0;
int offset_y = 0;

// Frames for window surfaces whose pixels are not 4 bytes wide are drawn
// here first and then blitted across, letting SDL convert.
SDL_Surface* staging = nullptr;

// What the window surface holds: a frame drawn on this surface, at this
// size. While it does, a present converts and sends only the boxes the
// platform says changed: the time line turning over costs a few hundred
// pixels rather than the whole window. Anything that may have lost the
// window's contents (a new surface, an expose, a restore) makes the next
// present whole again.
bool shown_valid = false;
const SDL_Surface* shown_surface = nullptr;
int shown_area_w = 0, shown_area_h = 0;
int shown_frame_w = 0, shown_frame_h = 0;

bool first_frame_traced = false;

std::string init_failure;
std::string open_failure;

int16_t to_int16(int value)
{
    return static_cast<int16_t>(std::clamp(value, static_cast<int>(std::numeric_limits<int16_t>::min()),
                                           static_cast<int>(std::numeric_limits<int16_t>::max())));
}

// The largest whole-number scale at which the frame fits into w x h, at least 1.
int fitting_scale(int w, int h, int frame_w, int frame_h)
{
    return std::max(1, std::min(w / frame_w, h / frame_h));
}

// Places a frame_w x frame_h frame in an area_w x area_h window: largest
// whole scale, centred.
void place_frame(int area_w, int area_h, int frame_w, int frame_h)
{
    scale = fitting_scale(area_w, area_h, frame_w, frame_h);
    offset_x = floor_div(area_w - frame_w * scale, 2);
    offset_y = floor_div(area_h - frame_h * scale, 2);
}

void free_staging()
{
    if (staging != nullptr) {
        SDL_FreeSurface(staging);
        staging = nullptr;
    }
}

const char* fail_open(const std::string& what)
{
    open_failure = what + SDL_GetError();
    return open_failure.c_str();
}

// The 16 palette colours and black in the target's pixel format.
void map_colours(const SDL_PixelFormat* format, const uint32_t* palette, uint32_t* colours, uint32_t& black)
{
    for (int i = 0; i < 16; ++i) {
        uint32_t rgb = palette[i];
        colours[i] = SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                static_cast<Uint8>(rgb));
    }
    black = SDL_MapRGB(format, 0, 0, 0);
}

// Forgets what the window shows, so the next present draws all of it.
void forget_shown()
{
    shown_valid = false;
}

bool window_drawable()
{
    Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

// The layout for the window's present size.
xrender_layout current_layout()
{
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    place_frame(std::max(w, 1), std::max(h, 1), FRAME_WIDTH, frame_height);
    return xrender_layout{scale, offset_x, offset_y, w, h};
}

bool same_layout(const xrender_layout& a, const xrender_layout& b)
{
    return a.scale == b.scale && a.offset_x == b.offset_x && a.offset_y == b.offset_y && a.area_w == b.area_w &&
           a.area_h == b.area_h;
}

// Paints the whole window from the server's pixmap: borders and frame.
void paint_whole_from_pixmap()
{
    painted = current_layout();
    xrender_composite(painted, nullptr, 0);
    xrender_flush();
    painted_valid = true;
}

void trace_present(present_times& times, bool whole, int sent_w, int sent_h)
{
    times.handed_ns = trace_clock_ns();
    times.width = sent_w;
    times.height = sent_h;
    times.full = whole;
    trace_note_present(times);
    if (!first_frame_traced) {
        first_frame_traced = true;
        trace_phase("first_present");
    }
}

// A present with the server scaling: the changed boxes go to the pixmap
// always (so a minimised or not yet shown window misses nothing), and are
// scaled into the window when it can be seen.
void present_scaled_by_server(const host_frame& frame, present_times& times)
{
    xrender_upload(frame, !frame_held);
    frame_held = true;
    if (trace_enabled) {
        times.converted_ns = trace_clock_ns();
    }
    if (!window_shown || !window_drawable()) {
        xrender_flush();
        painted_valid = false;
        return;
    }
    xrender_layout layout = current_layout();
    bool whole = !painted_valid || !same_layout(layout, painted);
    if (whole) {
        paint_whole_from_pixmap();
    } else {
        xrender_composite(layout, frame.changed, frame.changed_count);
        xrender_flush();
    }
    if (trace_enabled) {
        int x0 = FRAME_WIDTH, y0 = frame_height, x1 = 0, y1 = 0;
        for (int i = 0; i < frame.changed_count; i++) {
            x0 = std::min<int>(x0, frame.changed[i].x0);
            y0 = std::min<int>(y0, frame.changed[i].y0);
            x1 = std::max<int>(x1, frame.changed[i].x1);
            y1 = std::max<int>(y1, frame.changed[i].y1);
        }
        trace_present(times, whole, whole ? layout.area_w : std::max(0, x1 - x0) * scale,
                      whole ? layout.area_h : std::max(0, y1 - y0) * scale);
    }
}

// Drops the window events SDL queued for our window's showing: the window
// was drawn after them, so they ask for nothing.
int drop_show_events(void* userdata, SDL_Event* event)
{
    auto id = static_cast<Uint32>(reinterpret_cast<uintptr_t>(userdata));
    if (event->type != SDL_WINDOWEVENT || event->window.windowID != id) {
        return 1;
    }
    return event->window.event == SDL_WINDOWEVENT_SHOWN || event->window.event == SDL_WINDOWEVENT_EXPOSED ? 0 : 1;
}

} // namespace

bool host_pointer_present()
{
    if (!sdl_start_video()) {
        return false;
    }
    // Without a display SDL quietly falls back to a driver that draws
    // nowhere and has no pointer.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        return false;
    }
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

bool host_video_init(const char** why)
{
    if (sdl_start_video()) {
        return true;
    }
    init_failure = SDL_GetError();
    *why = init_failure.c_str();
    return false;
}

host_adapter host_video_open(const char** why)
{
    if (window != nullptr) {
        return adapter; // the one window is open already
    }
    if (!sdl_start_video()) {
        *why = fail_open("cannot start the video system: ");
        return HOST_ADAPTER_NONE;
    }

    std::string warning;
    adapter = screen_choice(std::getenv("MINEHUNT_SCREEN"), "MINEHUNT_SCREEN", &warning).adapter;
    if (!warning.empty()) {
        host_console_write(warning.data(), warning.size());
    }
    frame_height = adapter == HOST_ADAPTER_EGA ? 350 : 480;

    // Start at the largest whole scale that fits the usable desktop.
    SDL_Rect usable{0, 0, 0, 0};
    bool have_bounds = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (!have_bounds) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            usable.w = mode.w;
            usable.h = mode.h;
        }
    }
    int start_scale = fitting_scale(usable.w, usable.h, FRAME_WIDTH, frame_height);
    int width = FRAME_WIDTH * start_scale;
    int height = frame_height * start_scale;
    int x = have_bounds ? usable.x + (usable.w - width) / 2 : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    int y = have_bounds ? usable.y + (usable.h - height) / 2 : static_cast<int>(SDL_WINDOWPOS_CENTERED);

    // Hidden until the first frame: a start refused right after graphics
    // comes up never flashes a window.
    window = SDL_CreateWindow(WINDOW_TITLE, x, y, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        *why = fail_open("cannot open a window: ");
        return HOST_ADAPTER_NONE;
    }
    SDL_SetWindowMinimumSize(window, FRAME_WIDTH, frame_height);
    // The server's pixmap and our upload buffer are all the server path
    // needs; only without it is a window-sized surface made.
    server_scaled = xrender_open(window, FRAME_WIDTH, frame_height);
    painted_valid = false;
    if (!server_scaled && SDL_GetWindowSurface(window) == nullptr) {
        *why = fail_open("cannot draw into the window: ");
        SDL_DestroyWindow(window);
        window = nullptr;
        return HOST_ADAPTER_NONE;
    }
    SDL_ShowCursor(SDL_DISABLE); // the game paints its own pointer into the frame
    SDL_StartTextInput();
    window_shown = false;
    frame_held = false;
    frame_skipped = false;
    forget_shown();
    place_frame(width, height, FRAME_WIDTH, frame_height);
    trace_phase("window");
    return adapter;
}

void host_video_close()
{
    if (window == nullptr) {
        return;
    }
    free_staging();
    xrender_close();
    server_scaled = false;
    painted_valid = false;
    SDL_DestroyWindow(window);
    window = nullptr;
    window_shown = false;
    frame_held = false;
    frame_skipped = false;
    forget_shown();
    SDL_ShowCursor(SDL_ENABLE);
}

void host_present(const host_frame& frame)
{
    present_times times{};
    if (trace_enabled) {
        times.begin_ns = trace_clock_ns();
    }
    int16_t width = frame.width, height = frame.height;
    if (window == nullptr || width <= 0 || height <= 0) {
        return;
    }
    if (server_scaled) {
        present_scaled_by_server(frame, times);
        return;
    }
    if (window_shown && !window_drawable()) {
        frame_skipped = true; // shown again once the window comes back
        forget_shown();
        return;
    }
    // Fetched every time: SDL invalidates the surface when the window's size
    // changes, and hands back the same one cheaply when it has not.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        return;
    }
    int window_w = 0, window_h = 0;
    SDL_GetWindowSize(window, &window_w, &window_h);
    int area_w = std::min(window_w, surface->w);
    int area_h = std::min(window_h, surface->h);
    if (area_w <= 0 || area_h <= 0) {
        return;
    }
    place_frame(area_w, area_h, width, height);

    SDL_Surface* target = surface;
    if (surface->format->BytesPerPixel != 4) {
        if (staging == nullptr || staging->w != area_w || staging->h != area_h) {
            free_staging();
            staging = SDL_CreateRGBSurfaceWithFormat(0, area_w, area_h, 32, SDL_PIXELFORMAT_XRGB8888);
            if (staging == nullptr) {
                return;
            }
        }
        target = staging;
    }

    // Only the boxes that changed, when the window holds the previous frame.
    bool whole = !shown_valid || target == staging || surface != shown_surface || area_w != shown_area_w ||
                 area_h != shown_area_h || width != shown_frame_w || height != shown_frame_h;

    bool locked = SDL_MUSTLOCK(target);
    if (locked && SDL_LockSurface(target) != 0) {
        return;
    }
    uint32_t colours[16];
    uint32_t black = 0;
    map_colours(target->format, frame.palette, colours, black);
    indexed_frame indexed{frame.pixels, width, height, colours};
    frame_placement placement{scale, offset_x, offset_y};
    pixel_area area{static_cast<uint8_t*>(target->pixels), static_cast<size_t>(target->pitch), area_w, area_h};
    SDL_Rect updates[4];
    int update_count = 0;
    if (whole) {
        convert_frame(indexed, placement, black, area);
    } else {
        for (int i = 0; i < frame.changed_count && update_count < 4; i++) {
            const host_box& box = frame.changed[i];
            area_rect update = frame_to_area_rect(placement, area, box.x0, box.y0, box.x1, box.y1);
            if (update.x1 <= update.x0 || update.y1 <= update.y0) {
                continue;
            }
            convert_frame_rect(indexed, placement, black, area, update);
            updates[update_count++] = SDL_Rect{update.x0, update.y0, update.x1 - update.x0, update.y1 - update.y0};
        }
    }
    if (locked) {
        SDL_UnlockSurface(target);
    }
    if (target == staging) {
        SDL_BlitSurface(staging, nullptr, surface, nullptr);
    }
    shown_surface = surface;
    shown_area_w = area_w;
    shown_area_h = area_h;
    shown_frame_w = width;
    shown_frame_h = height;
    shown_valid = true;

    if (trace_enabled) {
        times.converted_ns = trace_clock_ns();
    }
    frame_held = true;
    // Until the window is shown the surface only collects the frame.
    if (!window_shown) {
    } else if (whole) {
        SDL_UpdateWindowSurface(window);
    } else if (update_count > 0) {
        SDL_UpdateWindowSurfaceRects(window, updates, update_count);
    }
    if (trace_enabled) {
        SDL_Rect sent{0, 0, whole ? area_w : 0, whole ? area_h : 0};
        for (int i = 0; i < update_count; i++) {
            SDL_UnionRect(&sent, &updates[i], &sent);
        }
        trace_present(times, whole, sent.w, sent.h);
    }
}

void show_window_when_ready()
{
    if (window == nullptr || window_shown || !frame_held) {
        return;
    }
    SDL_ShowWindow(window); // returns once the window is mapped
    window_shown = true;
    if (server_scaled) {
        paint_whole_from_pixmap();
    } else if (shown_valid) {
        SDL_UpdateWindowSurface(window);
    }
    // Whatever exposures and show events came of the mapping were answered
    // by the paint just done; a repaint for them would send it all again.
    xrender_drop_answered_exposures(window);
    SDL_FilterEvents(drop_show_events, reinterpret_cast<void*>(static_cast<uintptr_t>(SDL_GetWindowID(window))));
    trace_phase("shown");
}

void host_awaiting_key(bool awaiting)
{
    show_window_when_ready();
    if (window != nullptr) {
        set_window_title(window, awaiting ? AWAITING_KEY_TITLE : WINDOW_TITLE);
    }
}

void host_pointer_range(int16_t, int16_t, int16_t, int16_t)
{
    // The window always shows the whole frame.
}

frame_point window_to_frame(int wx, int wy)
{
    return frame_point{to_int16(floor_div(wx - offset_x, scale)), to_int16(floor_div(wy - offset_y, scale))};
}

uint32_t game_window_id()
{
    return window != nullptr ? SDL_GetWindowID(window) : 0;
}

void repaint_if_frame_skipped()
{
    if (frame_skipped && window != nullptr && window_drawable()) {
        frame_skipped = false;
        forget_shown();
        post_repaint();
    }
}

void toggle_fullscreen()
{
    if (window == nullptr) {
        return;
    }
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (window_contents_lost()) {
        post_repaint();
    }
}

bool window_contents_lost()
{
    if (server_scaled) {
        // The pixmap still holds the frame: the server paints it again.
        if (window_shown && window_drawable()) {
            paint_whole_from_pixmap();
        } else {
            painted_valid = false;
        }
        return false;
    }
    forget_shown();
    return true;
}
