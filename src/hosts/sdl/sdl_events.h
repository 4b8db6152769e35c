// The SDL host's polling and waiting: SDL's queue read while the mouse
// driver has room, SDL_WaitEventTimeout for the wait.
#pragma once

// Keeps the events the game has no use for out of SDL's queue.
void sdl_events_open();

// True while events wait in SDL's queue.
bool sdl_input_waiting();
