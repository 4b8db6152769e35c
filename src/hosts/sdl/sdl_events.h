// The SDL host's input side: a ring of its own that takes SDL's input
// events as SDL reads them from the window system, host_poll handing them
// over one whole event at a time while the mouse driver has room, and
// host_wait sleeping in SDL_WaitEventTimeout.
#pragma once

// Allocates the ring and starts taking events into it. False when there is
// no memory for it.
bool sdl_events_open();

// Stops taking events and frees the ring. Harmless when not open.
void sdl_events_close();

// True while events wait in the ring or in SDL's queue.
bool sdl_input_waiting();

// True while input floods in: the last poll read far more than a player's
// mouse and keys could bring.
bool sdl_input_flooding();
