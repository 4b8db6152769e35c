// Turning SDL's events into the platform's input (input.h): pointer moves
// and buttons in frame pixels, key codes as the shared key table gives
// them. Events that are no input act on the window or end the program.
#pragma once

#include <SDL.h>

// Hands one event over. A button comes with its place, one whole event for
// the mouse driver. A character key's key-down with right Alt is handed
// over with the event after it, which tells whether right Alt is AltGr
// (its text); with none left, hand_over_waiting_key hands it over. Closing
// the window or quitting ends the program like Esc, an exposed or resized
// window is drawn again, a lost renderer made anew.
void handle_sdl_event(const SDL_Event& event);
void hand_over_waiting_key();
