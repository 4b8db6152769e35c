// The web host's input: the page's pointer and key events, queued as they
// arrive in a ring allocated with the program and handed to the platform in
// that order by host_poll. Mouse, pen and touch share the page's Pointer
// Events; a finger goes through the touch gestures (web_touch.h) first.
// The game's arrow is left out of the picture while a finger points (the
// finger is the pointer) and comes back with a mouse or pen.
// host_wait yields to the page until the next event, the next moment a
// gesture needs, or the clock's next second, so an idle game costs nothing.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hosts/web/web_events.h"
#include "hosts/common/key_table.h"
#include "hosts/common/utf8.h"
#include "hosts/common/window_layout.h"
#include "hosts/web/web_touch.h"
#include "hosts/web/web_video.h"
#include "platform/host.h"
#include "platform/input.h"

extern "C" void web_pointer_event(int kind, int touch, int finger, int buttons, double client_x, double client_y);
extern "C" int web_key_event(int flags);

// Resolves the promise host_wait is waiting on, if it is waiting.
EM_JS(void, web_wake, (), {
    if (Module.minehuntWake) Module.minehuntWake();
});

// Waits for web_wake, for wait_ms when that is not negative, or until 1 ms
// after the next whole second of the clock, whichever comes first. The
// program's stack is put aside while the page runs (Asyncify), so the page
// stays responsive and idle.
EM_ASYNC_JS(void, web_wait_for_event, (double wait_ms), {
    await new Promise((resolve) => {
        const wake = () => {
            clearTimeout(timer);
            Module.minehuntWake = null;
            resolve();
        };
        let delay = 1001 - Date.now() % 1000;
        if (wait_ms >= 0 && wait_ms < delay) delay = Math.ceil(wait_ms);
        const timer = setTimeout(wake, delay);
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

// The page's pointer events, over the whole page so that moves and releases
// past the canvas's edge still count, as a window follows its pointer. The
// page never scrolls, zooms, selects or opens a menu for them, and a tap is
// not also a click; the page's own controls (buttons, forms, links, its
// menu) keep theirs.
EM_JS(void, web_pointer_listen, (int listen), {
    const kinds = {pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3};
    const own = (event) => event.target && event.target.closest && event.target.closest('button, input, form, a, dialog');
    if (!listen) {
        for (const entry of Module.minehuntListeners || []) {
            window.removeEventListener(entry[0], entry[1], entry[2]);
        }
        Module.minehuntListeners = null;
        return;
    }
    const pointer = (event) => {
        if (own(event)) return;
        const touch = event.pointerType === 'touch' ? 1 : 0;
        _web_pointer_event(kinds[event.type], touch, event.pointerId, event.buttons, event.clientX, event.clientY);
        if (event.type === 'pointerdown' && event.cancelable) event.preventDefault();
    };
    const quiet = (event) => {
        if (!own(event) && event.cancelable) event.preventDefault();
    };
    const listeners = [];
    for (const name of Object.keys(kinds)) listeners.push([name, pointer, {passive: false}]);
    for (const name of ['mousedown', 'touchstart', 'touchend', 'touchmove', 'dblclick', 'selectstart']) {
        listeners.push([name, quiet, {passive: false}]);
    }
    for (const entry of listeners) window.addEventListener(entry[0], entry[1], entry[2]);
    Module.minehuntListeners = listeners;
});

// 1 when a mouse, touchpad or pen may be at hand (a fine pointer), whose
// place the arrow shows before it first moves; 0 on a touch screen alone.
EM_JS(int, web_fine_pointer, (), {
    return typeof matchMedia == 'function' && matchMedia('(any-pointer: fine)').matches ? 1 : 0;
});

// The page's key-downs, over the whole page as its pointer events are. The
// key's position (KeyboardEvent.code) and value go into the two buffers,
// cut to their size, and the modifiers in flags: 1 Shift, 2 Ctrl, 4 Alt,
// 8 AltGr, 16 NumLock, 32 a repeat, 64 Meta. A key the program takes is
// not the browser's as well.
EM_JS(void, web_key_listen, (int listen, char* code, int code_size, char* key, int key_size), {
    if (Module.minehuntKeys) {
        window.removeEventListener('keydown', Module.minehuntKeys);
        Module.minehuntKeys = null;
    }
    if (!listen) return;
    const down = (event) => {
        stringToUTF8(event.code || "", code, code_size);
        stringToUTF8(event.key || "", key, key_size);
        const state = (name) => event.getModifierState && event.getModifierState(name);
        const flags = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                      (state('AltGraph') ? 8 : 0) | (state('NumLock') ? 16 : 0) | (event.repeat ? 32 : 0) |
                      (event.metaKey ? 64 : 0);
        if (_web_key_event(flags)) event.preventDefault();
    };
    window.addEventListener('keydown', down);
    Module.minehuntKeys = down;
});

// A short buzz for the long press's mark, where the device has one.
EM_JS(void, web_vibrate, (), {
    if (navigator.vibrate) navigator.vibrate(25);
});

// Alt+Enter is the page's: fullscreen on and off.
EM_JS(void, web_toggle_fullscreen, (), {
    if (Module.toggleFullscreen) Module.toggleFullscreen();
});

namespace {

constexpr int FRAME_WIDTH = 640;

// Allocated with the program. The page's events arrive only while the
// program waits, and the first wakes it, so a few gather here at a time
// (with a tap's changes waiting for their moments, and what the driver has
// no room for yet: input_full); an event that found it full would be
// dropped, as a full buffer drops it.
constexpr size_t QUEUE_SIZE = 4096;

enum class event_kind : uint8_t { motion, button, key, arrow };

struct queued_event {
    event_kind kind;
    int16_t a, b; // motion: x and y; button: the button; key: the code
    bool down;    // button: pressed; arrow: shown
    bool own_poll;     // handed over alone: the next event waits for the next poll
    double not_before; // ms of emscripten_get_now; 0 for at once
};

queued_event queue[QUEUE_SIZE];
size_t head = 0, count = 0;
bool listening = false;
int mouse_buttons = 0; // the mouse's and pen's buttons as last seen, a bit each
bool arrow_shown = true; // as last queued for the platform

queued_event& at(size_t i)
{
    return queue[(head + i) % QUEUE_SIZE];
}

void enqueue(const queued_event& event)
{
    if (event.kind == event_kind::motion && count > 0 && at(count - 1).kind == event_kind::motion) {
        at(count - 1) = event; // a move after a move: only the latest position matters
    } else if (count < QUEUE_SIZE) {
        at(count) = event;
        count++;
    }
    web_wake();
}

void from_touch(const touch_event& event)
{
    switch (event.kind) {
    case touch_kind::move: enqueue(queued_event{event_kind::motion, event.x, event.y, false, false, 0}); break;
    case touch_kind::button:
        enqueue(queued_event{event_kind::button, event.button, 0, event.down, true, event.at_ms});
        break;
    case touch_kind::key: enqueue(queued_event{event_kind::key, event.key, 0, false, false, 0}); break;
    }
    if (event.felt) {
        web_vibrate();
    }
}

int16_t to_int16(double value)
{
    return static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, value)));
}

// The frame pixel under a point of the page, from where the canvas lies and
// how large it is shown (at any scale, whole or not: the phone view's need
// not be): the canvas pixel there, and the frame row that canvas row shows.
// May lie outside the frame. False when the canvas is not laid out: nowhere
// to point at.
bool frame_point(double client_x, double client_y, int16_t& x, int16_t& y)
{
    double rect[4]; // left, top, width, height in page pixels
    if (web_canvas_rect(rect) == 0) {
        return false;
    }
    int16_t height = web_frame_height();
    row_shape shape = web_row_shape();
    x = to_int16(std::floor((client_x - rect[0]) * FRAME_WIDTH / rect[2]));
    int16_t row = to_int16(std::floor((client_y - rect[1]) * picture_height(height, shape) / rect[3]));
    y = picture_row_source(row, height, shape);
    return true;
}

// A mouse or pen: the buttons that changed since the last event, each a
// change of its own, after the move. The page's bits are left, right,
// middle, back, forward: the platform's numbering.
void mouse_event(int buttons, int16_t x, int16_t y)
{
    enqueue(queued_event{event_kind::motion, x, y, false, false, 0});
    for (int16_t button = 0; button < 5; button++) {
        int bit = 1 << button;
        if ((buttons & bit) != (mouse_buttons & bit)) {
            enqueue(queued_event{event_kind::button, button, 0, (buttons & bit) != 0, false, 0});
        }
    }
    mouse_buttons = buttons;
}

// The arrow is shown for a mouse or pen and left out for a finger, from the
// event on that says so, in order with the moves.
void arrow_for(bool shown)
{
    if (shown != arrow_shown) {
        arrow_shown = shown;
        enqueue(queued_event{event_kind::arrow, 0, 0, shown, false, 0});
    }
}

void touch_event_at(int kind, int finger, int16_t x, int16_t y)
{
    double now = emscripten_get_now();
    touch_time(now);
    switch (kind) {
    case 0: touch_down(finger, x, y, now); break;
    case 1: touch_move(finger, x, y, now); break;
    case 2: touch_up(finger, x, y, now); break;
    default: touch_cancel(finger); break;
    }
}

// The last key-down's position and value, as the page's listener left them.
char key_code[32];
char key_value[32];

void enqueue_key(uint8_t code)
{
    enqueue(queued_event{event_kind::key, code, 0, false, false, 0});
}

// The one character a key's value is, or -1 when it is a name ("Enter",
// "Dead") or more than one character.
int32_t single_character(const char* value)
{
    int length = 0;
    int32_t code_point = utf8_next(value, &length);
    return code_point >= 0 && value[length] == '\0' ? code_point : -1;
}

// The keypad's digits and their arrows: the browser reports the key's
// value as the system made it of NumLock and Shift (a digit, or "Home").
// The PC also turned Shift with NumLock off into the digit.
bool two_meaning_keypad_key(std::string_view code)
{
    if (code == "NumpadDecimal") {
        return true;
    }
    return code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9';
}

} // namespace

// Called by the page's key listener for each key-down; the position and
// value are in key_code and key_value. Returns 1 when the program took the
// key, so the browser does nothing more with it.
extern "C" EMSCRIPTEN_KEEPALIVE int web_key_event(int flags)
{
    if ((flags & 64) != 0) {
        return 0; // Meta: the system's own shortcuts
    }
    key_modifiers mods{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0, (flags & 16) != 0};
    if (two_meaning_keypad_key(key_code)) {
        mods = keypad_resolved(mods, single_character(key_value) >= 0); // a digit, or the decimal sign
    }
    key_result result = key_for_dom(key_code, mods);
    switch (result.effect) {
    case key_effect::codes:
        for (uint8_t i = 0; i < result.count && i < 2; i++) {
            enqueue_key(result.codes[i]);
        }
        return 1;
    case key_effect::text: {
        int32_t typed = single_character(key_value);
        int16_t code = typed < 0 ? -1 : pc_code_for_character(static_cast<uint32_t>(typed));
        if (code < 0) {
            return 0; // a dead key, a name, or a character the PC had no code for
        }
        enqueue_key(static_cast<uint8_t>(code));
        return 1;
    }
    case key_effect::fullscreen:
        if (std::string_view(key_code) == "F11") {
            return 0; // the browser's own fullscreen key: it does the same
        }
        if ((flags & 32) == 0) {
            web_toggle_fullscreen();
        }
        return 1; // the page's key, never the game's
    case key_effect::nothing:
        break;
    }
    return 0;
}


// Called by the page for each pointer event: kind 0 down, 1 move, 2 up,
// 3 cancelled; touch for a finger; buttons the page's bits.
extern "C" EMSCRIPTEN_KEEPALIVE void web_pointer_event(int kind, int touch, int finger, int buttons, double client_x,
                                                       double client_y)
{
    int16_t x = 0, y = 0;
    bool placed = frame_point(client_x, client_y, x, y);
    if (placed) {
        arrow_for(touch == 0);
    }
    if (touch != 0) {
        if (placed || kind == 3) {
            touch_event_at(placed ? kind : 3, finger, x, y);
        }
    } else if (placed) {
        mouse_event(kind == 3 ? 0 : buttons, x, y);
    }
}

void web_input_start()
{
    if (listening) {
        return;
    }
    touch_attach(from_touch);
    arrow_shown = true;
    arrow_for(web_fine_pointer() != 0);
    web_pointer_listen(1);
    web_key_listen(1, key_code, sizeof key_code, key_value, sizeof key_value);
    listening = true;
}

void web_input_stop()
{
    if (!listening) {
        return;
    }
    web_pointer_listen(0);
    web_key_listen(0, key_code, sizeof key_code, key_value, sizeof key_value);
    touch_reset();
    head = count = 0;
    listening = false;
}

void host_poll()
{
    // Handing an event over never runs page code, so nothing joins the
    // queue while it is drained, except what a finger held long enough
    // marks. What the driver has no room for yet stays for the next poll.
    double now = emscripten_get_now();
    touch_time(now);
    while (count > 0 && !input_full()) {
        const queued_event event = at(0);
        if (event.not_before > now) {
            break; // a gesture's next change, not due yet
        }
        head = (head + 1) % QUEUE_SIZE;
        count--;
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
        case event_kind::arrow:
            post_arrow_shown(event.down);
            break;
        }
        if (event.own_poll) {
            break; // a reading of its own for each of a gesture's changes
        }
    }
    web_video_poll();
}

void host_wait()
{
    double now = emscripten_get_now();
    double wake_at = touch_deadline_ms();
    if (count > 0) {
        double due = at(0).not_before;
        if (due <= now) {
            return; // already something for the caller's poll
        }
        wake_at = wake_at < 0 ? due : std::fmin(wake_at, due);
    }
    web_wait_for_event(wake_at < 0 ? -1.0 : std::fmax(0.0, wake_at - now));
}
