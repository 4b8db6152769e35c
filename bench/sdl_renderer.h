// The renderer the SDL host takes, for the benchmarks that draw as it does:
// on X11 SDL's own software renderer, which sends the window's pixels by
// shared memory, unless SDL_RENDER_DRIVER names one; elsewhere the renderer
// SDL picks. Each falls back on the other, as in the host.
#pragma once

#include <SDL.h>

#include <cstring>

inline SDL_Renderer* bench_create_renderer(SDL_Window* window)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    bool x11 = driver != nullptr && std::strcmp(driver, "x11") == 0;
    uint32_t first = x11 && SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr ? SDL_RENDERER_SOFTWARE : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, first);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, first == 0 ? SDL_RENDERER_SOFTWARE : 0);
    }
    return renderer;
}
