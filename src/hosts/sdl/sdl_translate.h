// Turning one SDL event into the platform's input (input.h): pointer moves
// and buttons in frame pixels, key codes as a PC keyboard read gives them,
// repaint requests. Closing the game's window ends the program.
#pragma once

#include <SDL.h>

void translate_sdl_event(const SDL_Event& event);
