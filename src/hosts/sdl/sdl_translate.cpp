// The window host's input translation: one SDL event turned into the
// platform's pointer moves, button changes, key codes and repaint requests.
// Kept apart from the polling and waiting so the input fuzz target can feed
// it event sequences of its own.
#include "hosts/sdl/sdl_translate.h"

#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/sdl_trace.h"
#include "hosts/sdl/sdl_video.h"
#include "platform/host.h"
#include "platform/input.h"

namespace {

// The modifiers as of the last key event handled. Text input carries no
// modifiers of its own and follows its key-down in the queue, so this is the
// state it was typed in, even when later keys are already waiting in SDL.
Uint16 key_modifiers = 0;
bool key_modifiers_known = false;

Uint16 modifiers_for_text()
{
    return key_modifiers_known ? key_modifiers : static_cast<Uint16>(SDL_GetModState());
}

// The position last handed to the driver, so a button there needs no move.
frame_point posted{0, 0};
bool posted_known = false;

void post_pointer_at(int wx, int wy)
{
    frame_point point = window_to_frame(wx, wy);
    post_pointer_motion(point.x, point.y);
    posted = point;
    posted_known = true;
}

bool is_game_button(uint8_t button)
{
    return button >= SDL_BUTTON_LEFT && button <= SDL_BUTTON_X2;
}

void translate_button(const SDL_MouseButtonEvent& event)
{
    int16_t button = -1;
    switch (event.button) {
    case SDL_BUTTON_LEFT: button = 0; break;
    case SDL_BUTTON_RIGHT: button = 1; break;
    case SDL_BUTTON_MIDDLE: button = 2; break;
    case SDL_BUTTON_X1: button = 3; break;
    case SDL_BUTTON_X2: button = 4; break;
    default: return;
    }
    post_pointer_at(event.x, event.y);
    post_button(button, event.state == SDL_PRESSED);
}

// Alt+Enter and F11 toggle fullscreen, as PC emulators do. They belong to
// the window, never to the game: a key there would end the game in progress.
bool is_fullscreen_key(const SDL_Keysym& key)
{
    bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    bool alt_only = (key.mod & KMOD_ALT) != 0 && (key.mod & (KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) == 0;
    return key.scancode == SDL_SCANCODE_F11 || (enter && alt_only);
}

void translate_key_down(const SDL_KeyboardEvent& event)
{
    if (is_fullscreen_key(event.keysym)) {
        if (event.repeat == 0) {
            toggle_fullscreen();
        }
        return;
    }
    Uint16 mods = event.keysym.mod;
    bool ctrl = (mods & KMOD_CTRL) != 0;
    bool alt = (mods & KMOD_ALT) != 0;
    SDL_Keycode sym = event.keysym.sym;
    // Ctrl with a letter (as the layout places it) gives the control codes 1 to 26.
    if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) {
        post_key(static_cast<uint8_t>(sym - SDLK_a + 1));
        return;
    }
    pc_key key = pc_key_for(event.keysym.scancode);
    switch (key.kind) {
    case pc_key_kind::none:
        return;
    case pc_key_kind::plain:
        post_key(key.code);
        return;
    case pc_key_kind::keypad:
        if ((mods & KMOD_NUM) != 0) {
            return; // NumLock on: the digit comes as text
        }
        [[fallthrough]];
    case pc_key_kind::extended:
        post_key(0);
        post_key(key.code);
        return;
    }
}

void translate_text(const SDL_TextInputEvent& event)
{
    Uint16 mods = modifiers_for_text();
    if ((mods & (KMOD_CTRL | KMOD_ALT)) != 0) {
        return; // Ctrl and Alt combinations are handled from the key-down, or not at all
    }
    for (const char* p = event.text; *p != '\0'; ++p) {
        auto byte = static_cast<unsigned char>(*p);
        if (byte >= 32 && byte <= 126) {
            post_key(byte); // the bytes of other characters are all 128 or more
        }
    }
}

void translate_window_event(const SDL_WindowEvent& event)
{
    if (event.windowID != game_window_id()) {
        return; // left over from a window already closed
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        host_exit(0);
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        // The window surface is fetched afresh at every present, so a new
        // size needs nothing more than the frame drawn again, all of it.
        if (window_contents_lost()) {
            post_repaint();
        }
        return;
    default:
        return;
    }
}

} // namespace

bool translate_position_first(const SDL_Event& event)
{
    if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) {
        return false;
    }
    if (!is_game_button(event.button.button)) {
        return false;
    }
    frame_point point = window_to_frame(event.button.x, event.button.y);
    if (posted_known && point.x == posted.x && point.y == posted.y) {
        return false;
    }
    post_pointer_at(event.button.x, event.button.y);
    return true;
}

void translate_sdl_event(const SDL_Event& event)
{
    trace_input(event.type);
    switch (event.type) {
    case SDL_QUIT:
        host_exit(0); // closing the window (or a signal SDL caught): ends the game like Esc
    case SDL_WINDOWEVENT:
        translate_window_event(event.window);
        return;
    case SDL_MOUSEMOTION:
        post_pointer_at(event.motion.x, event.motion.y);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        translate_button(event.button);
        return;
    case SDL_KEYDOWN:
        key_modifiers = event.key.keysym.mod;
        key_modifiers_known = true;
        translate_key_down(event.key);
        return;
    case SDL_KEYUP:
        key_modifiers = event.key.keysym.mod;
        key_modifiers_known = true;
        return;
    case SDL_TEXTINPUT:
        translate_text(event.text);
        return;
    default:
        return;
    }
}
