// Fuzz target: the SDL host's input side. The bytes decode into bursts of
// SDL events (pointer moves and buttons at any window position, keys, text,
// window events, closing), pushed into SDL's real queue and handed over by
// the real host_poll and event translation into the mouse driver, with
// bursts long enough to fill the driver's queue. Checked: a poll stops only
// with SDL's queue empty or the driver full; the buttons every reading
// reports follow, in order, the buttons the events pressed and released,
// every change reaching a reading; at the end the driver holds what the
// last events said; only closing the window or quitting ends the program.
// SDL runs its dummy video driver.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "host_input_check.h"
#include "hosts/sdl/sdl_events.h"
#include "hosts/sdl/sdl_system.h"
#include "hosts/sdl/sdl_video.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/mouse_driver.h"

// ---- What the rest of the window host would provide ------------------------

namespace {

int scale = 1, offset_x = 0, offset_y = 0;
constexpr uint32_t GAME_WINDOW = 1;

int floor_div(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int16_t to_int16(int value)
{
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

} // namespace

void pointer_to_frame(int32_t wx, int32_t wy, int16_t* fx, int16_t* fy)
{
    *fx = to_int16(floor_div(wx - offset_x, scale));
    *fy = to_int16(floor_div(wy - offset_y, scale));
}
uint32_t game_window_id()
{
    return GAME_WINDOW;
}
void window_needs_drawing() {}
void renderer_lost() {}
void draw_window(bool) {}
void toggle_fullscreen() {}

// ---- The target ----------------------------------------------------------------

namespace {

bool sdl_started()
{
    static bool started = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (!sdl_start_video()) {
            return false;
        }
        sdl_events_open();
        return true;
    }();
    return started;
}

// What an SDL button is to the game, by the bit of SDL's button state that
// SDL says it is (SDL_BUTTON_LMASK is the left button, and so on): the
// driver's left, right, middle, back and forward buttons in turn.
driver_button driver_button_of(uint8_t sdl_button)
{
    constexpr uint32_t BY_DRIVER_BUTTON[] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK, SDL_BUTTON_X1MASK,
                                             SDL_BUTTON_X2MASK};
    for (int button = LEFT_BUTTON; button <= FORWARD_BUTTON; button++) {
        if (SDL_BUTTON(sdl_button) == BY_DRIVER_BUTTON[button]) {
            return static_cast<driver_button>(button);
        }
    }
    return NO_BUTTON;
}

// One event from the bytes; the model follows what it should do.
SDL_Event decode_event(byte_reader& in, button_model& model, bool& ends)
{
    SDL_Event event{};
    uint8_t kind = in.next();
    switch (kind % 8) {
    case 0:
    case 1: { // a button, at a position near the frame or anywhere
        bool near = (kind & 0x80) == 0;
        int x = near ? in.next() * 3 - 40 : in.next16();
        int y = near ? in.next() * 2 - 20 : in.next16();
        uint8_t button = static_cast<uint8_t>(1 + in.next() % 6); // 6 is no button SDL names
        event.type = (kind & 0x10) ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
        event.button.windowID = GAME_WINDOW;
        event.button.button = button;
        event.button.state = event.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        driver_button pressed = driver_button_of(button);
        if (pressed != NO_BUTTON) {
            pointer_to_frame(x, y, &model.x, &model.y);
            model.press(pressed, event.button.state == SDL_PRESSED);
        }
        return event;
    }
    case 2:
    case 3: { // a move
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = GAME_WINDOW;
        event.motion.x = (kind & 0x80) ? in.next16() : in.next() * 3 - 40;
        event.motion.y = (kind & 0x80) ? in.next16() : in.next() * 2 - 20;
        pointer_to_frame(event.motion.x, event.motion.y, &model.x, &model.y);
        return event;
    }
    case 4: { // a key, with modifiers
        event.type = (kind & 0x10) ? SDL_KEYUP : SDL_KEYDOWN;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(in.next());
        event.key.keysym.sym = static_cast<SDL_Keycode>(in.next() | ((kind & 0x20) ? SDLK_SCANCODE_MASK : 0));
        event.key.keysym.mod = static_cast<Uint16>(in.next() << 8 | in.next());
        return event;
    }
    case 5: { // text, up to 31 bytes
        event.type = SDL_TEXTINPUT;
        size_t length = in.next() % 32;
        for (size_t i = 0; i < length; i++) {
            event.text.text[i] = static_cast<char>(in.next());
        }
        return event;
    }
    case 6: { // a window event, for the game's window or another
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = (kind & 0x10) ? GAME_WINDOW + 1 : GAME_WINDOW;
        event.window.event = static_cast<Uint8>(in.next() % 20);
        ends = event.window.windowID == GAME_WINDOW && event.window.event == SDL_WINDOWEVENT_CLOSE;
        return event;
    }
    default: // quitting, rarely; otherwise an event nobody handles
        if ((kind & 0xF0) == 0xF0) {
            event.type = SDL_QUIT;
            ends = true;
        } else {
            event.type = SDL_USEREVENT;
        }
        return event;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!sdl_started()) {
        fail("SDL's dummy video driver did not start");
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    mouse_driver_reset();
    console_reset();
    byte_reader in{data, size};
    uint8_t placement = in.next();
    scale = 1 + placement % 4;
    offset_x = static_cast<int8_t>(in.next()) * 4;
    offset_y = static_cast<int8_t>(in.next()) * 4;
    start_mouse_driver();

    button_model model;
    reading_check check(model);
    // SDL's queue and the host's overflow queue hold what the host has not
    // handed over.
    const host_backlog host{sdl_input_waiting, [] { return !sdl_input_waiting(); }};
    bool ended = false;
    while (!in.done() && !ended) {
        // A burst: a few events, or a storm of clicks past the driver's queue.
        uint8_t head = in.next();
        bool expect_end = false;
        if ((head & 0xC0) == 0xC0) {
            SDL_Event click{};
            click.button.windowID = GAME_WINDOW;
            click.button.button = static_cast<uint8_t>(head & 1 ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
            int x = in.next() * 3 - 40, y = in.next() * 2 - 20;
            // Every click in one place, or each one somewhere else: then
            // every press and release comes with a move of its own.
            int step = in.next() % 4;
            driver_button pressed = driver_button_of(click.button.button);
            for (int i = 1 + (head & 0x3E) * 80; i > 0; i--) {
                click.button.x = x + (i % 3) * step * 17;
                click.button.y = y + (i % 2) * step * 11;
                for (bool down : {true, false}) {
                    click.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                    click.button.state = down ? SDL_PRESSED : SDL_RELEASED;
                    if (SDL_PushEvent(&click) < 0) {
                        fail("SDL's queue refused an event");
                    }
                    model.press(pressed, down);
                }
            }
            pointer_to_frame(click.button.x, click.button.y, &model.x, &model.y);
        } else {
            for (int i = 1 + head % 16; i > 0 && !expect_end; i--) {
                SDL_Event event = decode_event(in, model, expect_end);
                if (SDL_PushEvent(&event) < 0) {
                    fail("SDL's queue refused an event");
                }
            }
        }
        ended = check.play_passes(1 + in.next() % 8, expect_end, host);
    }
    if (!ended) {
        check.check_end();
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return 0;
}
