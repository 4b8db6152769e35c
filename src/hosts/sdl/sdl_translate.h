// Turning SDL's events into the platform's input (input.h). Input events
// become records first; each record then becomes pointer moves and buttons
// in frame pixels, or key codes as the shared key table gives them. Events
// that are no input act on the window or end the program.
#pragma once

#include <SDL.h>

#include <cstdint>

enum input_kind : uint8_t {
    INPUT_MOVE = 1,    // a, b: the pointer's place in the window
    INPUT_BUTTON_DOWN, // detail: SDL's button; a, b: where
    INPUT_BUTTON_UP,
    INPUT_KEY_DOWN, // detail: 1 for a repeat; mod: SDL's modifiers; a: the scancode; b: the key code
    INPUT_TEXT,     // a: one typed character's code point
};

// One input event as SDL reported it, twelve bytes.
struct input_record {
    uint8_t kind;
    uint8_t detail;
    uint16_t mod;
    int32_t a, b;
};

// The records an SDL event makes, written to out while room lasts: 0 for an
// event that is no input, one for a pointer or key event, one for each
// character of a text event. Returns how many it makes.
int records_of(const SDL_Event& event, input_record* out, int room);

// Hands one record to input.h. A button comes with its place, one whole
// event for the mouse driver. A character key's key-down with right Alt is
// handed over with the record after it, which tells whether right Alt is
// AltGr (its text); with none left, hand_over_waiting_key hands it over.
void hand_over(const input_record& record);
void hand_over_waiting_key();

// Acts on an event that is no input: closing the window or quitting ends
// the program like Esc, an exposed or resized window is drawn again, a lost
// renderer made anew. Input events that reached SDL's queue are handed over.
void handle_sdl_event(const SDL_Event& event);
