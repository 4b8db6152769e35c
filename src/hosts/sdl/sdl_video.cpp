// The SDL host's display: one window, a renderer (make_renderer says
// which), and a streaming texture holding the picture as 32-bit pixels,
// brought up to date only in the boxes that changed. Each draw (draw_window,
// the one place that draws) scales the texture into the window as
// the shared layout says: the largest whole number that fits, nearest
// neighbour, centred between black borders. The window is shown once the
// game first waits, with its first frame complete, on the first display at
// the largest whole scale whose window, with the window manager's frame,
// fits the usable part of it (window_placement.h), bearing the game's
// icon. Also says whether there is a pointing device at all.
#include "hosts/sdl/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/common/picture_pixels.h"
#include "hosts/common/screen_choice.h"
#include "hosts/common/titles.h"
#include "hosts/common/window_icon.h"
#include "hosts/common/window_layout.h"
#include "hosts/common/window_placement.h"
#include "hosts/posix/posix_trace.h"
#include "hosts/sdl/sdl_events.h"
#include "hosts/sdl/sdl_system.h"
#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/input.h"

namespace {

constexpr int16_t FRAME_WIDTH = 640;

// Frames presented while the game polls go to the screen at most this
// often, the last of them once the game waits. Each draw redraws the whole
// window, so a storm of clicks costs one a screen refresh, not one a click.
constexpr int64_t DRAW_INTERVAL_NS = 16'000'000;

// The screen offered: 640 x 480 unless the player chose the 640 x 350 one,
// shown tall unless square pixels were asked for.
host_adapter adapter = HOST_ADAPTER_VGA;
int16_t frame_height = 480;
row_shape shape = row_shape::tall;
int16_t picture_h = 480;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr; // the picture, FRAME_WIDTH x picture_h
bool window_shown = false;      // created hidden; shown when the game first waits
bool frame_held = false;        // the texture holds a frame presented since the display opened
bool draw_due = false;          // the window wants its picture drawn again
int64_t last_draw_ns = 0;
// The trace of the presents since the last draw: the first one's start.
present_times traced{};
bool trace_pending = false;
bool first_frame_traced = false;

// The palette as the texture's pixels: alpha, then red, green and blue.
uint32_t palette_seen[16] = {};
uint32_t colours[16] = {};
bool colours_known = false;

std::string init_failure;
std::string open_failure;

const char* fail_open(const char* what)
{
    open_failure = std::string(what) + SDL_GetError();
    return open_failure.c_str();
}

SDL_Texture* make_texture()
{
    SDL_Texture* made =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, FRAME_WIDTH, picture_h);
    if (made != nullptr) {
        SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_NONE);
    }
    colours_known = false;
    return made;
}

// The game's mine-marked square as the window's icon, at the 32 x 32 SDL's
// documentation names: SDL hands one picture to the window system, which
// scales it to whatever a task bar or a window switcher shows.
constexpr int ICON_SIZE = 32;

void set_icon()
{
    std::vector<uint32_t> pixels = icon_pixels(marked_square, ICON_SIZE, palette);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), ICON_SIZE, ICON_SIZE, 32,
                                                           ICON_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window, icon); // SDL copies the pixels
        SDL_FreeSurface(icon);
    }
}

bool made_renderer(uint32_t flags)
{
    renderer = SDL_CreateRenderer(window, -1, flags);
    texture = renderer != nullptr ? make_texture() : nullptr;
    if (texture == nullptr && renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    return texture != nullptr;
}

// On X11 SDL's software renderer, unless the player names one in
// SDL_RENDER_DRIVER: it sends the window's pixels by shared memory and loads
// no GL driver, which maps a hundred megabytes and more (on a machine with
// no GPU a software rasteriser). Elsewhere the renderer SDL picks, which on
// Wayland is a GL one: the window has no pixels but a GL texture's. Each
// falls back on the other where it cannot hold the frame's texture (SDL's
// software renderer has no window pixels on X11 at depth 30).
bool make_renderer()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    bool x11 = driver != nullptr && std::strcmp(driver, "x11") == 0;
    uint32_t first = x11 && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr ? SDL_RENDERER_SOFTWARE : 0;
    return made_renderer(first) || made_renderer(first == 0 ? SDL_RENDERER_SOFTWARE : 0);
}

// Where the window opens on the first display, with this frame round it:
// SDL's usable bounds there are the work area (SDL has cut it to the
// display already where it reads one at all).
window_placement placement_for(const frame_extents& frame)
{
    SDL_Rect bounds{0, 0, FRAME_WIDTH, picture_h}, usable{0, 0, 0, 0};
    SDL_GetDisplayBounds(0, &bounds);
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        usable = SDL_Rect{0, 0, 0, 0};
    }
    return place_window(screen_rect{bounds.x, bounds.y, bounds.w, bounds.h},
                        screen_rect{usable.x, usable.y, usable.w, usable.h}, frame, FRAME_WIDTH, picture_h);
}

// How long after showing the window its frame is looked for: the window
// manager tells it as it maps the window, and SDL reads it with the events
// that follow.
constexpr int64_t FRAME_WATCH_NS = 2'000'000'000;
int64_t frame_watch_until_ns = 0; // 0: the frame is fitted or no longer looked for

// Once the window manager has told its frame, the window is placed again
// with it, where the frame keeps the window from fitting or moves it off
// its place; once only, in the first moments after the window is shown.
// SDL takes a window's position as its client area's and its size without
// the frame. A window manager that puts no frame round it, or a driver that
// cannot say (Wayland), leaves the window as it opened.
void fit_the_frame()
{
    if (frame_watch_until_ns == 0) {
        return;
    }
    frame_extents frame{};
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0 ||
        (frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0)) {
        if (trace_clock_ns() > frame_watch_until_ns) {
            frame_watch_until_ns = 0;
        }
        return;
    }
    frame_watch_until_ns = 0;
    window_placement placed = placement_for(frame);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w != placed.client.width || h != placed.client.height) {
        SDL_SetWindowSize(window, placed.client.width, placed.client.height);
    }
    SDL_SetWindowPosition(window, placed.client.x, placed.client.y);
}

// The layout for the renderer's output as it is now: the real size of what
// it draws into.
window_layout current_layout()
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return layout_picture(w, h, FRAME_WIDTH, picture_h);
}

// The whole window from the texture: borders and picture.
void draw()
{
    window_layout layout = current_layout();
    SDL_Rect target{layout.left, layout.top, layout.width, layout.height};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
    draw_due = false;
    last_draw_ns = trace_clock_ns();
    if (trace_pending) {
        trace_pending = false;
        traced.handed_ns = last_draw_ns;
        trace_note_present(traced);
    }
}

// Frame pixels [x0, x1) x [y0, y1), clipped to the frame, into the texture
// rows of the picture that show them. Returns the picture pixels written.
int32_t convert(const host_frame& frame, int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    x0 = std::max<int16_t>(x0, 0);
    x1 = std::min(x1, frame.width);
    int16_t p0 = 0, p1 = 0;
    picture_rows_of(y0, y1, frame.height, shape, &p0, &p1);
    if (x0 >= x1 || p0 >= p1) {
        return 0;
    }
    SDL_Rect box{x0, p0, x1 - x0, p1 - p0};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, &box, &pixels, &pitch) != 0) {
        return 0;
    }
    convert_picture(picture_frame{frame.pixels, frame.width, frame.height, shape}, colours, 1, x0, p0, x1, p1,
                    static_cast<uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(texture);
    return box.w * box.h;
}

// The palette's colours as texture pixels; true when they changed, so every
// pixel of the texture must be converted again.
bool update_colours(const uint32_t* palette)
{
    if (colours_known && std::memcmp(palette, palette_seen, sizeof palette_seen) == 0) {
        return false;
    }
    for (int i = 0; i < 16; i++) {
        palette_seen[i] = palette[i];
        colours[i] = 0xFF000000u | (palette[i] & 0xFFFFFFu);
    }
    colours_known = true;
    return true;
}

} // namespace

bool host_pointer_present()
{
    if (!sdl_start_video()) {
        // A display refused before it was tried is reported as graphics
        // that cannot start, with its reason, not as a missing pointer.
        return sdl_video_refusal() != nullptr;
    }
    // Without a display SDL may fall back to a driver that draws nowhere
    // and has no pointer.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

bool host_video_init(const char** why)
{
    if (sdl_start_video()) {
        return true;
    }
    init_failure = sdl_video_refusal() != nullptr ? sdl_video_refusal() : SDL_GetError();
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
    screen_opened screen = open_screen(std::getenv("MINEHUNT_SCREEN"), "MINEHUNT_SCREEN");
    adapter = screen.adapter;
    shape = screen.shape;
    frame_height = screen.frame_height;
    picture_h = screen.picture_height;
    sdl_events_open();

    // Opened at the largest whole scale that fits the usable part of the
    // first display, as if without a frame: SDL tells the frame only once
    // the window is shown (fit_the_frame). On X11 SDL hands the position on
    // as the frame's, which is where a window manager puts the frame.
    window_placement placed = placement_for(frame_extents{});
    int w = placed.client.width, h = placed.client.height;
    int x = placed.outer.x, y = placed.outer.y;

    // Hidden until the first frame: a start refused right after graphics
    // comes up never flashes a window. Mesa's software rasteriser, where
    // SDL's GL is one, draws in the game's own thread: with a thread for
    // every core it would wake them all for each draw.
    setenv("LP_NUM_THREADS", "0", 0);
    quiet_standard_error();
    window = SDL_CreateWindow(window_title(false), x, y, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    bool drawable = window != nullptr && make_renderer();
    restore_standard_error();
    if (!drawable) {
        *why = fail_open(window == nullptr ? "cannot open a window: " : "cannot draw into the window: ");
        host_video_close();
        return HOST_ADAPTER_NONE;
    }
    SDL_SetWindowMinimumSize(window, FRAME_WIDTH, picture_h);
    set_icon();
    SDL_ShowCursor(SDL_DISABLE); // the game paints its own pointer into the frame
    SDL_StartTextInput();
    window_shown = frame_held = draw_due = false;
    trace_phase("window");
    return adapter;
}

void host_video_close()
{
    keep_libraries_for_leak_report();
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_ShowCursor(SDL_ENABLE);
    }
    window_shown = frame_held = draw_due = false;
    frame_watch_until_ns = 0;
}

void host_present(const host_frame& frame)
{
    int64_t begin_ns = trace_enabled ? trace_clock_ns() : 0;
    if (texture == nullptr || frame.width != FRAME_WIDTH || frame.height != frame_height) {
        return;
    }
    bool whole = update_colours(frame.palette);
    int32_t area = 0;
    if (whole) {
        area = convert(frame, 0, 0, frame.width, frame.height);
    } else {
        for (int i = 0; i < frame.changed_count; i++) {
            const host_box& box = frame.changed[i];
            area += convert(frame, box.x0, box.y0, box.x1, box.y1);
        }
    }
    frame_held = true;
    draw_due = true;
    if (trace_enabled) {
        if (!trace_pending) {
            traced = present_times{begin_ns, trace_clock_ns(), 0, 0, 0, false};
        }
        trace_pending = true;
        // The area converted: the whole frame, or so many pixels as one row.
        traced.full = traced.full || whole;
        traced.width = traced.full ? FRAME_WIDTH : traced.width + area;
        traced.height = traced.full ? picture_h : 1;
        if (!first_frame_traced) {
            first_frame_traced = true;
            trace_phase("first_present");
        }
    }
}

void draw_window(bool waiting)
{
    if (window == nullptr) {
        return;
    }
    if (waiting && !window_shown && frame_held) {
        SDL_ShowWindow(window);
        window_shown = draw_due = true;
        frame_watch_until_ns = trace_clock_ns() + FRAME_WATCH_NS;
        trace_phase("shown");
    }
    fit_the_frame();
    if (draw_due && window_shown && (waiting || trace_clock_ns() - last_draw_ns >= DRAW_INTERVAL_NS)) {
        draw();
    }
}

void host_awaiting_key(bool awaiting)
{
    draw_window(true);
    if (window == nullptr) {
        return;
    }
    // On X11 SDL hands the title to Xlib through the locale's character set:
    // in the C locale, the program's, a title of more than ASCII (this one's
    // em dash) reaches the window manager's UTF-8 name only in a UTF-8
    // locale, which stores the old-style name in an encoding Xlib cannot read
    // back. So a title of more than ASCII is set twice: in a UTF-8 locale,
    // which sets the name window managers show, then in the C locale, which
    // leaves that and stores the old-style name as plain bytes any client
    // reads.
    const char* title = window_title(awaiting);
    if (awaiting && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
        SDL_SetWindowTitle(window, title);
        std::setlocale(LC_CTYPE, "C");
    }
    SDL_SetWindowTitle(window, title);
}

void host_pointer_range(int16_t, int16_t, int16_t, int16_t)
{
    // The window always shows the whole frame.
}

void pointer_to_frame(int32_t wx, int32_t wy, int16_t* fx, int16_t* fy)
{
    *fx = *fy = 0;
    if (renderer == nullptr) {
        return;
    }
    // SDL reports the pointer in the window's units, which a high-density
    // display may count coarser than the renderer's pixels.
    int window_w = 0, window_h = 0, output_w = 0, output_h = 0;
    SDL_GetWindowSize(window, &window_w, &window_h);
    SDL_GetRendererOutputSize(renderer, &output_w, &output_h);
    int64_t x = window_w > 0 ? int64_t{wx} * output_w / window_w : wx;
    int64_t y = window_h > 0 ? int64_t{wy} * output_h / window_h : wy;
    window_to_frame(layout_picture(output_w, output_h, FRAME_WIDTH, picture_h), frame_height, shape,
                    static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                    static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)), fx, fy);
}

uint32_t game_window_id()
{
    return window != nullptr ? SDL_GetWindowID(window) : 0;
}

void window_needs_drawing()
{
    draw_due = true;
}

void renderer_lost()
{
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
    }
    texture = make_texture();
    post_repaint();
}

namespace {

// Where the window was before the host made it cover its display itself.
SDL_Rect windowed_place{};
bool covering_display = false;

// On X11 with no window manager a fullscreen request reaches nobody, yet
// SDL 2.26 takes it as done and reports the screen's size for a window
// that kept its own. A window manager puts a frame round the window and
// says how wide (SDL's border sizes); with none, the host moves and sizes
// the window over its display itself, and the layout follows the size the
// window really gets.
bool no_window_manager()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    int top = 0, left = 0, bottom = 0, right = 0;
    return driver != nullptr && std::strcmp(driver, "x11") == 0 &&
           SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top == 0 && left == 0 &&
           bottom == 0 && right == 0;
}

} // namespace

void toggle_fullscreen()
{
    if (window == nullptr) {
        return;
    }
    SDL_Rect display{};
    if (covering_display) {
        SDL_SetWindowSize(window, windowed_place.w, windowed_place.h);
        SDL_SetWindowPosition(window, windowed_place.x, windowed_place.y);
        covering_display = false;
    } else if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window, 0);
    } else if (no_window_manager() && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) == 0) {
        SDL_GetWindowPosition(window, &windowed_place.x, &windowed_place.y);
        SDL_GetWindowSize(window, &windowed_place.w, &windowed_place.h);
        SDL_SetWindowPosition(window, display.x, display.y);
        SDL_SetWindowSize(window, display.w, display.h);
        covering_display = true;
    } else {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    draw_due = true;
}
