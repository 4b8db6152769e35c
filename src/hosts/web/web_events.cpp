// The web host's input: the page's mouse and key events, taken through the
// browser's HTML5 event API, queued as they arrive and handed to the
// platform in that order by host_poll. host_wait yields to the page until
// the next event or the clock's next second, so an idle game costs nothing.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/web/web_events.h"
#include "hosts/web/web_keys.h"
#include "hosts/web/web_video.h"
#include "platform/host.h"
#include "platform/input.h"

// Resolves the promise host_wait is waiting on, if it is waiting.
EM_JS(void, web_wake, (), {
    if (Module.minehuntWake) Module.minehuntWake();
});

// Waits for web_wake or until 1 ms after the next whole second of the
// clock, whichever comes first. The program's stack is put aside while the
// page runs (Asyncify), so the page stays responsive and idle.
EM_ASYNC_JS(void, web_wait_for_event, (), {
    await new Promise((resolve) => {
        const wake = () => {
            clearTimeout(timer);
            Module.minehuntWake = null;
            resolve();
        };
        const timer = setTimeout(wake, 1001 - Date.now() % 1000);
        Module.minehuntWake = wake;
    });
});

// Where the canvas lies in the page's window and its size there; 0 while
// it is not shown.
EM_JS(int, web_canvas_rect, (double* rect), {
    const canvas = Module.canvas;
    if (!canvas) return 0;
    const place = canvas.getBoundingClientRect();
    if (!(place.width > 0 && place.height > 0)) return 0;
    HEAPF64.set([place.left, place.top, place.width, place.height], rect >> 3);
    return 1;
});

namespace {

constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 480;

// Room for a long burst; events beyond it are dropped, as a full buffer drops them.
constexpr size_t QUEUE_LIMIT = 4096;

enum class event_kind : uint8_t { motion, button, key };

struct queued_event {
    event_kind kind;
    int16_t a, b; // motion: x and y; button: the button; key: the code
    bool down;
};

std::vector<queued_event> queue;
bool listening = false;

void enqueue(const queued_event& event)
{
    if (event.kind == event_kind::motion && !queue.empty() && queue.back().kind == event_kind::motion) {
        queue.back() = event; // a move after a move: only the latest position matters
    } else if (queue.size() < QUEUE_LIMIT) {
        queue.push_back(event);
    }
    web_wake();
}

int16_t to_int16(double value)
{
    return static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, value)));
}

// The frame pixel under the event, from where the page's canvas lies and
// how large it is shown; may lie outside the frame.
void enqueue_position(const EmscriptenMouseEvent& event)
{
    double rect[4]; // left, top, width, height in page pixels
    if (web_canvas_rect(rect) == 0) {
        return; // the canvas is not laid out: nowhere to point at
    }
    double x = std::floor((static_cast<double>(event.clientX) - rect[0]) * FRAME_WIDTH / rect[2]);
    double y = std::floor((static_cast<double>(event.clientY) - rect[1]) * FRAME_HEIGHT / rect[3]);
    enqueue(queued_event{event_kind::motion, to_int16(x), to_int16(y), false});
}

// The page numbers its buttons 0 left, 1 middle, 2 right, 3 back, 4 forward.
int16_t platform_button(unsigned short button)
{
    switch (button) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    case 4: return 4;
    default: return -1;
    }
}

EM_BOOL on_mouse_move(int, const EmscriptenMouseEvent* event, void*)
{
    enqueue_position(*event);
    return EM_FALSE;
}

EM_BOOL on_mouse_button(int type, const EmscriptenMouseEvent* event, void*)
{
    int16_t button = platform_button(event->button);
    if (button < 0) {
        return EM_FALSE;
    }
    enqueue_position(*event);
    enqueue(queued_event{event_kind::button, button, 0, type == EMSCRIPTEN_EVENT_MOUSEDOWN});
    // No text selection, no scrolling by the middle button: the press is the game's.
    return EM_TRUE;
}

EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* event, void*)
{
    if (event->metaKey) {
        return EM_FALSE; // the system's own shortcuts
    }
    pc_codes codes = pc_codes_for_key(event->key, event->code, event->ctrlKey, event->altKey);
    for (uint8_t i = 0; i < codes.count; ++i) {
        enqueue(queued_event{event_kind::key, codes.codes[i], 0, false});
    }
    // A key the game takes is not the browser's as well.
    return codes.count > 0 ? EM_TRUE : EM_FALSE;
}

} // namespace

void web_input_start()
{
    if (listening) {
        return;
    }
    // Moves and releases are followed over the whole page, and past its
    // edge while a button is held, as a window follows its pointer.
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mousemove_callback(page, nullptr, EM_FALSE, on_mouse_move);
    emscripten_set_mousedown_callback(page, nullptr, EM_FALSE, on_mouse_button);
    emscripten_set_mouseup_callback(page, nullptr, EM_FALSE, on_mouse_button);
    emscripten_set_keydown_callback(page, nullptr, EM_FALSE, on_key_down);
    listening = true;
}

void web_input_stop()
{
    if (!listening) {
        return;
    }
    emscripten_html5_remove_all_event_listeners();
    queue.clear();
    listening = false;
}

void host_poll()
{
    // Handing an event over never runs page code, so nothing joins the
    // queue while it is drained. What the driver has no room for yet stays
    // for the next poll.
    size_t handed = 0;
    for (; handed < queue.size() && !input_full(); handed++) {
        const queued_event& event = queue[handed];
        switch (event.kind) {
        case event_kind::motion:
            post_pointer_motion(event.a, event.b);
            break;
        case event_kind::button:
            post_button(event.a, event.down);
            break;
        case event_kind::key:
            post_key(static_cast<uint8_t>(event.a));
            break;
        }
    }
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(handed));
    web_video_poll();
}

void host_wait()
{
    if (!queue.empty()) {
        return; // already something for the caller's poll
    }
    web_wait_for_event();
}
