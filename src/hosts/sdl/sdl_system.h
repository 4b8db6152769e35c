// SDL's lifetime for the SDL host: the video subsystem is started on first
// need, with our hints set beforehand and the libraries under it kept off
// standard error, and SDL is shut down exactly once, whether the program
// returns from its entry routine or exits early.
#pragma once

// Starts SDL's video subsystem (and the event queue that comes with it) if
// it is not running yet. False when it cannot start; SDL_GetError says why,
// unless memory was too short to try at all.
bool sdl_start_video();

// Why the video subsystem was not even tried on the display named (an X
// authority file that would hang the connection), or nullptr.
const char* sdl_video_refusal();

// True while the video subsystem is running.
bool sdl_video_running();

// Closes the window if one is open and quits SDL; later calls do nothing.
void sdl_shutdown();

// Between these two, standard error points at nothing. The window system's
// libraries under SDL (libdecor looking for its plugins, Xlib, the GL
// loader) write their own complaints there while SDL starts and opens its
// window, where the program's messages must stand alone; SDL's result and
// SDL_GetError are what the program goes by. Nothing of ours is written in
// between.
void quiet_standard_error();
void restore_standard_error();

// In the sanitizer build, keeps every library loaded now from being unloaded:
// the leak checker names a library in its report at exit only if it is
// still there, and SDL unloads the GL driver with the window. So the tests'
// suppressions can name the leaks that are not ours. Elsewhere nothing.
void keep_libraries_for_leak_report();
