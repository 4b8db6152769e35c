// Turning one SDL event into the platform's input (input.h): pointer moves
// and buttons in frame pixels, key codes as a PC keyboard read gives them,
// repaint requests. Closing the game's window ends the program.
#pragma once

#include <SDL.h>

void translate_sdl_event(const SDL_Event& event);

// For a button event at a position the mouse driver has not been given yet:
// hands over the move there alone and returns true, leaving the event
// itself to be handed over next. So no single handing-over gives the driver
// more than one change, and a driver with room for one loses none.
bool translate_position_first(const SDL_Event& event);
