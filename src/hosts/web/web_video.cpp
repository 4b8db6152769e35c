// The web host's display: the page's canvas, 640 x 480 pixels, drawn through
// its 2D context; each frame puts only the band of rows that changed since
// the last one. The page scales the canvas up by CSS and shows it with the
// first frame, so a start refused right after graphics never flashes a board.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstring>

#include "hosts/web/web_video.h"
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
// when the program leaves graphics mode.
EM_JS(void, web_canvas_shown, (int shown), {
    const hook = shown ? Module.showScreen : Module.hideScreen;
    if (hook) hook();
});

// Puts width x rows RGBA pixels from the program's memory on the canvas,
// from its row y down.
EM_JS(void, web_canvas_put, (const uint8_t* rgba, int width, int rows, int y), {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * rows * 4);
    Module.minehuntContext.putImageData(new ImageData(pixels, width, rows), 0, y);
});

namespace {

constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 480; // the VGA frame we always offer

bool have_context = false;
bool open = false;
bool shown = false;

// The frame as the canvas takes it: R, G, B, A bytes a pixel.
uint8_t rgba[FRAME_WIDTH * FRAME_HEIGHT * 4];

// The frame the canvas shows now, as palette indexes; valid while on_canvas.
uint8_t on_canvas_frame[FRAME_WIDTH * FRAME_HEIGHT];
bool on_canvas = false;

bool same_row(const uint8_t* pixels, int row)
{
    size_t start = static_cast<size_t>(row) * FRAME_WIDTH;
    return std::memcmp(pixels + start, on_canvas_frame + start, FRAME_WIDTH) == 0;
}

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
    if (!open) {
        web_canvas_size(FRAME_WIDTH, FRAME_HEIGHT); // which also clears it
        open = true;
        shown = false;
        on_canvas = false;
    }
    return HOST_ADAPTER_VGA;
}

void host_video_close()
{
    if (!open) {
        return;
    }
    if (shown) {
        web_canvas_shown(0);
    }
    open = false;
    shown = false;
}

void host_present(const uint8_t* pixels, int16_t width, int16_t height, const uint32_t* palette)
{
    if (!open || width != FRAME_WIDTH || height != FRAME_HEIGHT) {
        return;
    }
    // Only the rows from the first to the last that changed go to the canvas:
    // a second's tick of the time line is a few rows, not the whole frame.
    // The palette is the fixed standard one, so equal indexes are equal colours.
    int first = 0;
    int last = FRAME_HEIGHT - 1;
    if (on_canvas) {
        while (first <= last && same_row(pixels, first)) {
            first++;
        }
        if (first > last) {
            return; // the canvas shows this frame already
        }
        while (same_row(pixels, last)) {
            last--;
        }
    }
    uint8_t colours[16][4];
    for (int i = 0; i < 16; ++i) {
        uint32_t rgb = palette[i];
        colours[i][0] = static_cast<uint8_t>(rgb >> 16);
        colours[i][1] = static_cast<uint8_t>(rgb >> 8);
        colours[i][2] = static_cast<uint8_t>(rgb);
        colours[i][3] = 255;
    }
    size_t begin = static_cast<size_t>(first) * FRAME_WIDTH;
    size_t end = static_cast<size_t>(last + 1) * FRAME_WIDTH;
    uint8_t* out = rgba + begin * 4;
    for (size_t i = begin; i < end; ++i, out += 4) {
        const uint8_t* colour = colours[pixels[i] & 15];
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
        out[3] = colour[3];
    }
    web_canvas_put(rgba + begin * 4, FRAME_WIDTH, last - first + 1, first);
    std::memcpy(on_canvas_frame + begin, pixels + begin, end - begin);
    on_canvas = true;
    if (!shown) {
        web_canvas_shown(1);
        shown = true;
    }
}

void web_video_poll()
{
    if (open && web_canvas_restored() != 0) {
        on_canvas = false; // the whole frame again
        post_repaint();
    }
}
