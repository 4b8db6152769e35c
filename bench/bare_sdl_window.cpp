// The least an SDL program does to show a picture the way minehunt's SDL
// host does: the video subsystem, started as that host starts it, a hidden
// window of 640 x 480 times the scale given (1 unless given), the renderer
// that host takes, a 640 x 480 streaming texture filled once and drawn at
// a whole-number scale with nearest sampling, the window shown, and
// presents on exposure until the end. Its start-up time and memory are the
// floor under that host's.
//   bare_sdl_window [SCALE]
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "sdl_renderer.h"

int main(int argc, char** argv)
{
    int scale = argc > 1 ? std::atoi(argv[1]) : 1;
    if (scale < 1) {
        scale = 1;
    }
    SDL_SetMainReady();
    setenv("LP_NUM_THREADS", "0", 0); // as the SDL host sets it: Mesa's software rasteriser in one thread
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // as the SDL host sets it on X11
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                                          480 * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window != nullptr ? bench_create_renderer(window) : nullptr;
    SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                   SDL_TEXTUREACCESS_STREAMING, 640, 480)
                                               : nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (texture == nullptr || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, 640, 480);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    // Three colours in stripes, as a board shows.
    const uint32_t stripes[3] = {0xFFAAAAAA, 0xFFFFFFFF, 0xFF555555};
    for (int y = 0; y < 480; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < 640; ++x) {
            row[x] = stripes[(x / 15) % 3];
        }
    }
    SDL_UnlockTexture(texture);
    auto present = [&] {
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    };
    SDL_ShowWindow(window);
    present();
    SDL_Event event;
    while (SDL_WaitEvent(&event) == 1) {
        if (event.type == SDL_QUIT) {
            break;
        }
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            present();
        }
    }
    SDL_Quit();
    return 0;
}
