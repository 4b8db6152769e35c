// The least an SDL program does to show a picture the way minehunt does:
// start the video subsystem, open a hidden window (1280 x 960 unless given
// another width and height), fill its surface, show it and hand it to the
// display once, then wait for the end. Its start-up time and memory are the
// floor under the game's window surface path.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdint>
#include <cstdlib>

int main(int argc, char** argv)
{
    int width = argc > 2 ? std::atoi(argv[1]) : 1280;
    int height = argc > 2 ? std::atoi(argv[2]) : 960;
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_HIDDEN);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        return 1;
    }
    const uint32_t stripes[3] = {SDL_MapRGB(surface->format, 0xAA, 0xAA, 0xAA),
                                 SDL_MapRGB(surface->format, 0xFF, 0xFF, 0xFF),
                                 SDL_MapRGB(surface->format, 0x55, 0x55, 0x55)};
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            row[x] = stripes[(x / 30) % 3];
        }
    }
    SDL_ShowWindow(window);
    SDL_UpdateWindowSurface(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event) == 1) {
        if (event.type == SDL_QUIT) {
            break;
        }
    }
    SDL_Quit();
    return 0;
}
