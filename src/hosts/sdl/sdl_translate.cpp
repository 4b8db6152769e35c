// The SDL host's input translation: SDL's events as records, and records as
// the platform's pointer moves, button changes and key codes. Kept apart from
// the polling and waiting so the input fuzz target can feed it events of
// its own.
#include "hosts/sdl/sdl_translate.h"

#include "hosts/common/key_table.h"
#include "hosts/common/utf8.h"
#include "hosts/posix/posix_exit.h"
#include "hosts/posix/posix_trace.h"
#include "hosts/sdl/sdl_video.h"
#include "platform/host.h"
#include "platform/input.h"

namespace {

// The last key-down asked for the character it types: only the text that
// follows such a key-down is taken, so no key reaches the game twice.
bool text_expected = false;

// Right Alt is AltGr where the layout makes it its level-3 key and Alt where
// it does not, but SDL reports it as right Alt (KMOD_RALT, never KMOD_MODE)
// on X11 and on Wayland alike, and its keymap names that key Right Alt
// either way. What tells them apart is the text SDL queues right behind the
// key-down (both come of one event of the window system's): a character the
// key does not type without AltGr. So a character key's key-down with right
// Alt waits for the record after it. Once right Alt has shown itself AltGr
// it is taken as AltGr at once, for every key, until the keymap changes.
bool right_alt_is_altgr = false;
bool key_waiting_for_text = false;
input_record waiting_key{};

bool right_alt_alone(uint16_t mod)
{
    return (mod & KMOD_RALT) != 0 && (mod & (KMOD_LALT | KMOD_MODE)) == 0;
}

key_modifiers modifiers_of(uint16_t mod, bool altgr)
{
    return key_modifiers{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
                         altgr || (mod & KMOD_MODE) != 0, (mod & KMOD_NUM) != 0};
}

// Whether a key-down's text is a character the key types without AltGr: its
// key code (the layout's unshifted character), a letter in either case.
// With Shift, the key's other characters are not known, so only a letter's
// capital counts as its own.
bool typed_without_altgr(const input_record& key, int32_t typed)
{
    int32_t plain = key.b;
    bool letter = plain >= 'a' && plain <= 'z';
    if (typed == plain || (letter && typed == plain - 'a' + 'A')) {
        return true;
    }
    return (key.mod & KMOD_SHIFT) != 0 && !letter;
}

// SDL's buttons in the mouse driver's numbering: 0 left, 1 right, 2 middle,
// then the side buttons; -1 for none the game knows.
int16_t driver_button(uint8_t sdl_button)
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

void post_pointer_at(int32_t wx, int32_t wy)
{
    int16_t x = 0, y = 0;
    pointer_to_frame(wx, wy, &x, &y);
    post_pointer_motion(x, y);
}

void act_on(const input_record& record, const key_result& result)
{
    text_expected = result.effect == key_effect::text;
    switch (result.effect) {
    case key_effect::fullscreen:
        if (record.detail == 0) {
            toggle_fullscreen(); // never a key for the game
        }
        return;
    case key_effect::codes: post_key_result(result); return;
    case key_effect::text:
    case key_effect::nothing: return;
    }
}

void hand_over_key(const input_record& record)
{
    bool right_alt = right_alt_alone(record.mod);
    if (right_alt && !right_alt_is_altgr &&
        key_for_sdl(record.a, record.b, modifiers_of(record.mod, true)).effect == key_effect::text) {
        key_waiting_for_text = true; // the next record decides
        waiting_key = record;
        text_expected = false;
        return;
    }
    act_on(record, key_for_sdl(record.a, record.b, modifiers_of(record.mod, right_alt && right_alt_is_altgr)));
}

// The record after a character key's key-down with right Alt: its text,
// if the key typed it with AltGr, is the key's, to be taken as any text is;
// otherwise right Alt was Alt, and the key gives its Alt codes.
void decide_waiting_key(const input_record& next)
{
    key_waiting_for_text = false;
    if (next.kind == INPUT_TEXT && !typed_without_altgr(waiting_key, next.a)) {
        right_alt_is_altgr = true;
        text_expected = true;
        return;
    }
    act_on(waiting_key, key_for_sdl(waiting_key.a, waiting_key.b, modifiers_of(waiting_key.mod, false)));
    text_expected = false; // the key's own character, with Alt
}

// The code points of UTF-8 text, as many as fit; malformed bytes are
// dropped (they type nothing the game knows).
int text_records(const char* text, input_record* out, int room)
{
    int count = 0;
    for (const char* p = text; *p != 0;) {
        int length = 0;
        int32_t code = utf8_next(p, &length);
        p += length;
        if (code < 0) {
            continue;
        }
        if (count < room) {
            out[count] = input_record{INPUT_TEXT, 0, 0, code, 0};
        }
        count++;
    }
    return count;
}

} // namespace

int records_of(const SDL_Event& event, input_record* out, int room)
{
    input_record record{};
    switch (event.type) {
    case SDL_MOUSEMOTION: record = input_record{INPUT_MOVE, 0, 0, event.motion.x, event.motion.y}; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (driver_button(event.button.button) < 0) {
            return 0;
        }
        record = input_record{event.type == SDL_MOUSEBUTTONDOWN ? INPUT_BUTTON_DOWN : INPUT_BUTTON_UP,
                              event.button.button, 0, event.button.x, event.button.y};
        break;
    case SDL_KEYDOWN:
        record = input_record{INPUT_KEY_DOWN, static_cast<uint8_t>(event.key.repeat != 0 ? 1 : 0), event.key.keysym.mod,
                              event.key.keysym.scancode, event.key.keysym.sym};
        break;
    case SDL_TEXTINPUT: return text_records(event.text.text, out, room);
    default: return 0;
    }
    if (room > 0) {
        out[0] = record;
    }
    return 1;
}

void hand_over(const input_record& record)
{
    if (key_waiting_for_text) {
        decide_waiting_key(record);
    }
    switch (record.kind) {
    case INPUT_MOVE:
        trace_input("move");
        post_pointer_at(record.a, record.b);
        return;
    case INPUT_BUTTON_DOWN:
    case INPUT_BUTTON_UP:
        trace_input(record.kind == INPUT_BUTTON_DOWN ? "down" : "up");
        post_pointer_at(record.a, record.b);
        post_button(driver_button(record.detail), record.kind == INPUT_BUTTON_DOWN);
        return;
    case INPUT_KEY_DOWN:
        trace_input("key");
        hand_over_key(record);
        return;
    case INPUT_TEXT: {
        trace_input("text");
        int16_t code = text_expected ? pc_code_for_character(static_cast<uint32_t>(record.a)) : -1;
        if (code >= 0) {
            post_key(static_cast<uint8_t>(code));
        }
        return;
    }
    default: return;
    }
}

void hand_over_waiting_key()
{
    if (key_waiting_for_text) {
        decide_waiting_key(input_record{});
    }
}

void handle_sdl_event(const SDL_Event& event)
{
    input_record records[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    int count = records_of(event, records, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    for (int i = 0; i < count; i++) {
        hand_over(records[i]);
    }
    switch (event.type) {
    case SDL_QUIT:
        // Closing the window ends the game like Esc (the window's close event
        // got here first). On Wayland SDL quits on its own only when the
        // compositor's connection broke: the display was lost.
        if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0) {
            end_display_lost();
        }
        host_exit(0);
    case SDL_WINDOWEVENT:
        if (event.window.windowID != game_window_id()) {
            return; // left over from a window already closed
        }
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: host_exit(0);
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: window_needs_drawing(); return;
        default: return;
        }
    case SDL_RENDER_DEVICE_RESET: renderer_lost(); return;
    case SDL_KEYMAPCHANGED: right_alt_is_altgr = false; return; // right Alt is found out again
    default: return;
    }
}
