// The web host's display: the page's canvas, drawn through its 2D context,
// holding the picture of the frame: 640 x 480 pixels, the 640 x 350 screen
// (#ega) with its rows repeated to that 4:3 shape as a monitor of the time
// showed it (window_layout.h), or 640 x 350 with square pixels on request
// (#ega-square). Each frame puts only the picture rows of the boxes that
// changed. The page scales the canvas up by CSS, lays it out around the
// board the pointer is held in, and shows it with the first frame, so a
// start refused right after graphics never flashes a board.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "hosts/common/picture_pixels.h"
#include "hosts/common/screen_choice.h"
#include "hosts/common/titles.h"
#include "hosts/common/window_layout.h"
#include "hosts/web/web_touch.h"
#include "hosts/web/web_video.h"
#include "hosts/web/web_words.h"
#include "platform/host.h"
#include "platform/input.h"

// 0 when the page's canvas gives a 2D context (kept for drawing), 1 when
// the page has no canvas, 2 when the browser gives it no 2D context.
EM_JS(int, web_canvas_context, (), {
    const canvas = Module.canvas;
    if (!canvas || typeof canvas.getContext != 'function') return 1;
    const context = canvas.getContext('2d', {alpha: false});
    if (!context) return 2;
    Module.minehuntContext = context;
    canvas.addEventListener('contextrestored', () => {
        Module.minehuntRestored = true;
        if (Module.minehuntWake) Module.minehuntWake();
    });
    return 0;
});

// 1 once after the canvas came back with its pixels gone.
EM_JS(int, web_canvas_restored, (), {
    const restored = Module.minehuntRestored ? 1 : 0;
    Module.minehuntRestored = false;
    return restored;
});

EM_JS(void, web_canvas_size, (int width, int height), {
    Module.canvas.width = width;
    Module.canvas.height = height;
});

// The page's hooks: the canvas is shown at the first frame, hidden again
// when the program leaves graphics mode; and each frame is on the canvas
// (the page copies the status lines from it for the phone view).
EM_JS(void, web_canvas_shown, (int shown), {
    const hook = shown ? Module.showScreen : Module.hideScreen;
    if (hook) hook();
});

EM_JS(void, web_canvas_presented, (), {
    if (Module.presented) Module.presented();
});

// Puts width x rows RGBA pixels from the program's memory on the canvas,
// their top left corner at (x, y).
EM_JS(void, web_canvas_put, (const uint8_t* rgba, int width, int rows, int x, int y), {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * rows * 4);
    Module.minehuntContext.putImageData(new ImageData(pixels, width, rows), x, y);
});

// The address's fragment (#ega), decoded, in at most size bytes with its
// terminating zero; longer ones are cut, which still names no screen.
EM_JS(void, web_screen_fragment, (char* out, int size), {
    let value = location.hash.slice(1);
    try {
        value = decodeURIComponent(value);
    } catch (malformed) {
        // not valid escapes: taken as typed
    }
    stringToUTF8(value.slice(0, size), out, size);
});

// Tells the page the board's rectangle of the canvas (inclusive ends), for
// the view that shows the board large.
EM_JS(void, web_board_rect, (int x0, int y0, int x1, int y1), {
    if (Module.boardRect) Module.boardRect(x0, y0, x1, y1);
});

// Tells the page the status lines' rectangle of the canvas (x1, y1 past
// its ends), which the phone view copies beside the board.
EM_JS(void, web_status_rect, (int x0, int y0, int x1, int y1), {
    if (Module.statusRect) Module.statusRect(x0, y0, x1, y1);
});

// The page's title says what to do while the game waits for the key after
// a game, as the window's does; in taps where the screen is touched first.
EM_JS(void, web_page_title, (const char* title, const char* by_touch), {
    const touch = typeof matchMedia == 'function' && matchMedia('(pointer: coarse)').matches;
    document.title = UTF8ToString(touch ? by_touch : title);
});

namespace {

constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 480; // the taller of the two frames

host_adapter adapter = HOST_ADAPTER_VGA;
row_shape shape = row_shape::square;
int16_t frame_height = FRAME_HEIGHT;
int16_t picture_h = FRAME_HEIGHT;

bool have_context = false;
bool is_open = false;
bool shown = false;

// One changed box of the picture as the canvas takes it: R, G, B, A bytes a
// pixel, row after row of the box.
uint8_t rgba[FRAME_WIDTH * FRAME_HEIGHT * 4];

// Whether the canvas holds the frames presented so far; false once its
// pixels were lost, so the next present draws all of it.
bool on_canvas = false;

} // namespace

bool host_video_init(const char** why)
{
    switch (web_canvas_context()) {
    case 0:
        have_context = true;
        return true;
    case 1:
        *why = "the page has no canvas";
        return false;
    default:
        *why = "the browser gives the canvas no 2D drawing context";
        return false;
    }
}

host_adapter host_video_open(const char** why)
{
    if (!have_context) {
        *why = "the canvas cannot be drawn on";
        return HOST_ADAPTER_NONE;
    }
    if (!is_open) {
        char fragment[64];
        web_screen_fragment(fragment, sizeof fragment);
        screen_opened screen = open_screen(fragment, "the address's fragment");
        adapter = screen.adapter;
        shape = screen.shape;
        frame_height = screen.frame_height;
        picture_h = screen.picture_height;
        web_canvas_size(FRAME_WIDTH, picture_h); // which also clears it
        // The status lines: 11 text cells from x 0, centred 10 rows above
        // and below the screen's middle row, with a row of black round them.
        int16_t middle = static_cast<int16_t>((frame_height - 1) / 2);
        int16_t p0 = 0, p1 = 0;
        picture_rows_of(static_cast<int16_t>(middle - 15), static_cast<int16_t>(middle + 15), frame_height, shape,
                        &p0, &p1);
        web_status_rect(0, p0, 88, p1);
        is_open = true;
        shown = false;
        on_canvas = false;
    }
    return adapter;
}

void host_video_close()
{
    if (!is_open) {
        return;
    }
    if (shown) {
        web_canvas_shown(0);
    }
    is_open = false;
    shown = false;
}

void host_present(const host_frame& frame)
{
    if (!is_open || frame.width != FRAME_WIDTH || frame.height != frame_height) {
        return;
    }
    // The canvas's pixels: red, green, blue and opaque alpha bytes.
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) {
        uint32_t rgb = frame.palette[i];
        const uint8_t bytes[4] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                  static_cast<uint8_t>(rgb), 255};
        std::memcpy(&colours[i], bytes, sizeof bytes);
    }
    // Only the boxes that changed go to the canvas: a second's tick of the
    // time line is a few rows of a few characters, not the whole frame.
    host_box whole{0, 0, FRAME_WIDTH, frame_height};
    const host_box* boxes = on_canvas ? frame.changed : &whole;
    int count = on_canvas ? frame.changed_count : 1;
    for (int i = 0; i < count; i++) {
        const host_box& box = boxes[i];
        int x0 = std::max<int>(box.x0, 0), x1 = std::min<int>(box.x1, FRAME_WIDTH);
        int16_t p0 = 0, p1 = 0;
        picture_rows_of(box.y0, box.y1, frame_height, shape, &p0, &p1);
        if (x1 <= x0 || p1 <= p0) {
            continue;
        }
        convert_picture(picture_frame{frame.pixels, FRAME_WIDTH, frame_height, shape}, colours, 1, x0, p0, x1, p1, rgba,
                        (x1 - x0) * 4);
        web_canvas_put(rgba, x1 - x0, p1 - p0, x0, p0);
    }
    on_canvas = true;
    if (!shown) {
        web_canvas_shown(1);
        shown = true;
    }
    web_canvas_presented();
    web_words_presented();
}

void host_awaiting_key(bool awaiting)
{
    web_page_title(window_title(awaiting), touch_title(awaiting));
    touch_awaiting_key(awaiting);
    web_words_awaiting_key(awaiting);
}

void host_pointer_range(int16_t x_min, int16_t y_min, int16_t x_max, int16_t y_max)
{
    // The range stops two pixels short of the board's last square.
    touch_board(x_min, y_min, x_max, y_max);
    int16_t p0 = 0, p1 = 0;
    picture_rows_of(y_min, static_cast<int16_t>(y_max + 3), frame_height, shape, &p0, &p1);
    web_board_rect(x_min, p0, x_max + 2, p1 - 1);
}

int16_t web_frame_height()
{
    return frame_height;
}

row_shape web_row_shape()
{
    return shape;
}

void web_video_poll()
{
    if (is_open && web_canvas_restored() != 0) {
        on_canvas = false; // the whole frame again
        post_repaint();
    }
}
