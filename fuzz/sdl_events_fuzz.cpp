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
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "hosts/sdl/sdl_events.h"
#include "hosts/sdl/sdl_system.h"
#include "hosts/sdl/sdl_video.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/mouse_driver.h"

// ---- What the rest of the window host would provide ------------------------

namespace {

struct program_ended {
    int status;
};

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
bool host_pointer_present()
{
    return true;
}
bool host_video_init(const char**)
{
    return true;
}
host_adapter host_video_open(const char**)
{
    return HOST_ADAPTER_VGA;
}
void host_video_close() {}
void host_present(const host_frame&) {}
void host_awaiting_key(bool) {}
void host_pointer_range(int16_t, int16_t, int16_t, int16_t) {}
void host_exit(int status)
{
    throw program_ended{status};
}

// ---- The target ----------------------------------------------------------------

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "host input fault: %s\n", what);
    std::abort();
}

struct byte_reader {
    const uint8_t* data;
    size_t size, at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    int16_t next16() { return static_cast<int16_t>(next() << 8 | next()); }
    bool done() const { return at >= size; }
};

// The model: what the driver should hold once it has taken every event.
struct model_state {
    uint16_t buttons = 0;
    int16_t x = 320, y = 240;    // the last position handed over, unclamped
    std::vector<uint16_t> masks; // the buttons after each button event that changed them, in order

    void press(int button, bool down)
    {
        uint16_t bit = static_cast<uint16_t>(1u << button);
        uint16_t now = down ? (buttons | bit) : (buttons & ~bit);
        if (now != buttons) {
            masks.push_back(now);
        }
        buttons = now;
    }
};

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

int mapped_button(uint8_t sdl_button)
{
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// One event from the bytes; the model follows what it should do.
SDL_Event decode_event(byte_reader& in, model_state& model, bool& ends)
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
        int mapped = mapped_button(button);
        if (mapped >= 0) {
            pointer_to_frame(x, y, &model.x, &model.y);
            model.press(mapped, event.button.state == SDL_PRESSED);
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

uint16_t read_buttons()
{
    mouse_registers regs{};
    regs.ax = 3;
    mouse_driver(regs);
    return regs.bx;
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
    mouse_registers reset{};
    mouse_driver(reset); // installed, buttons up, the whole screen as range
    mouse_registers show{};
    show.ax = 1;
    mouse_driver(show);

    model_state model;
    size_t seen = 0; // model masks matched by readings so far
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
            int mapped = mapped_button(click.button.button);
            for (int i = 1 + (head & 0x3E) * 80; i > 0; i--) {
                click.button.x = x + (i % 3) * step * 17;
                click.button.y = y + (i % 2) * step * 11;
                for (bool down : {true, false}) {
                    click.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                    click.button.state = down ? SDL_PRESSED : SDL_RELEASED;
                    if (SDL_PushEvent(&click) < 0) {
                        fail("SDL's queue refused an event");
                    }
                    model.press(mapped, down);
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
        // The game's passes: a key test (which polls), then readings, until
        // everything handed over has been read.
        int readings = 1 + in.next() % 8;
        for (;;) {
            try {
                key_waiting();
            } catch (const program_ended& end) {
                if (!expect_end || end.status != 0) {
                    fail("the program ended without a close or quit event, or not with status 0");
                }
                ended = true;
                break;
            }
            bool sdl_empty = !sdl_input_waiting();
            if (!sdl_empty && !input_full()) {
                fail("a poll stopped with events in SDL's queue and room in the driver");
            }
            for (int r = 0; r < readings || (sdl_empty && mouse_events_queued()); r++) {
                uint16_t buttons = read_buttons();
                // Each reading shows the buttons as some button event left
                // them, never an earlier one than the reading before.
                size_t at = seen;
                while (at < model.masks.size() && model.masks[at] != buttons) {
                    at++;
                }
                bool unchanged = seen > 0 ? model.masks[seen - 1] == buttons : buttons == 0;
                if (unchanged) {
                    continue;
                }
                // A chord pressed in one burst may reach one reading whole:
                // up to five changes, one a button. More is a loss.
                if (at == model.masks.size() || at - seen >= 5) {
                    fail("a reading showed buttons no event in order left them in, or skipped changes");
                }
                seen = at + 1;
            }
            if (sdl_empty && !mouse_events_queued()) {
                break;
            }
        }
        while (!ended && key_waiting() != 0) {
            key_read();
        }
    }
    if (!ended) {
        // Every change reached a reading: a change the driver applied
        // unseen leaves the readings short of the last one.
        if (seen != model.masks.size()) {
            fail("the readings missed button changes");
        }
        mouse_registers regs{};
        regs.ax = 3;
        mouse_driver(regs);
        int16_t x = std::clamp<int16_t>(model.x, 0, 639), y = std::clamp<int16_t>(model.y, 0, 479);
        if (regs.bx != model.buttons || static_cast<int16_t>(regs.cx) != x || static_cast<int16_t>(regs.dx) != y) {
            fail("the driver does not hold what the last events said");
        }
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return 0;
}
