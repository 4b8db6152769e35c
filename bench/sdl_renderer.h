// The renderer the SDL host takes, for the benchmarks that draw as it does:
// on X11 with no GPU (no DRM render node) SDL's own software renderer,
// which sends the window's pixels by shared memory, in place of the GL
// renderer SDL would pick there (a software rasteriser with a thread for
// every core); elsewhere, or where SDL_RENDER_DRIVER names one, the
// renderer SDL picks. Each falls back on the other, as in the host.
#pragma once

#include <SDL.h>

#include "hosts/sdl/sdl_gpu.h"

inline SDL_Renderer* bench_create_renderer(SDL_Window* window)
{
    uint32_t first = gpu_missing_on_x11() ? SDL_RENDERER_SOFTWARE : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, first);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, first == 0 ? SDL_RENDERER_SOFTWARE : 0);
    }
    return renderer;
}
