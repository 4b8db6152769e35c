// Which renderer the SDL host asks for first. SDL takes a GL renderer
// wherever a GL library loads, and on a machine with no GPU that is a
// software rasteriser: a thread for every core, a hundred megabytes, fifty
// wakeups a second while the game waits for a click. On X11 with no GPU
// (no DRM render node) SDL's own software renderer does far less: it sends
// the window's pixels by shared memory. The benchmarks that draw as the
// host does ask the same.
#pragma once

// True on SDL's X11 driver with no GPU's render node, unless the player
// names a renderer in SDL_RENDER_DRIVER (then SDL's choice stands).
bool gpu_missing_on_x11();
