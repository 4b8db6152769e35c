// SDL's lifetime for the window host: the video subsystem is started on
// first need (with our hints set beforehand) and SDL is shut down exactly
// once, whether the program returns from its entry routine or exits early.
#pragma once

// Starts SDL's video subsystem (and the event queue that comes with it) if
// it is not running yet. False when it cannot start; SDL_GetError says why,
// unless memory was too short to try at all.
bool sdl_start_video();

// True while the video subsystem is running.
bool sdl_video_running();

// Closes the window if one is open and quits SDL; later calls do nothing.
void sdl_shutdown();
