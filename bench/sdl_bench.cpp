// Micro-benchmarks of the SDL calls the SDL host makes, on a real display
// (the benchmark script runs it under Xvfb): the event check of a game-loop
// pass with nothing queued, and one draw as the host draws: the changed box
// (the whole picture, or the part a whole-board flood changes) written into
// the 640 x 480 streaming texture, the window cleared, the texture scaled
// into it at a whole scale and presented, with the renderer that host takes.
// They bound what any host drawing that way can do.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "sdl_renderer.h"

namespace {

// The board's box of the picture (100, 30) and size (30 x 28 squares of 15).
constexpr int BOARD_X = 100, BOARD_Y = 30, BOARD_W = 450, BOARD_H = 420;

struct test_window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(640 * 480);

    explicit test_window(int scale)
    {
        window = SDL_CreateWindow("minehunt bench", 0, 0, 640 * scale, 480 * scale, SDL_WINDOW_SHOWN);
        renderer = window != nullptr ? bench_create_renderer(window) : nullptr;
        texture = renderer != nullptr
                      ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480)
                      : nullptr;
        if (texture == nullptr) {
            return;
        }
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        // Something other than one colour, so nothing can be skipped.
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                pixels[static_cast<size_t>(y * 640 + x)] = ((x / 15 + y / 15) & 1) != 0 ? 0xFFAAAAAAu : 0xFFFFFFFFu;
            }
        }
        draw(SDL_Rect{0, 0, 640, 480}, scale);
        SDL_Event event;
        while (SDL_PollEvent(&event) == 1) {
        }
    }
    ~test_window()
    {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
    }
    test_window(const test_window&) = delete;
    test_window& operator=(const test_window&) = delete;

    void draw(const SDL_Rect& changed, int scale)
    {
        SDL_UpdateTexture(texture, &changed, pixels.data() + changed.y * 640 + changed.x, 640 * 4);
        SDL_Rect target{0, 0, 640 * scale, 480 * scale};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &target);
        SDL_RenderPresent(renderer);
    }
};

void poll_empty_bench(benchmark::State& state)
{
    test_window shown(1);
    SDL_Event event;
    long events = 0;
    for (auto _ : state) {
        events += SDL_PollEvent(&event);
    }
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(poll_empty_bench)->Name("sdl_poll_event_empty");

void draw_bench(benchmark::State& state)
{
    int scale = static_cast<int>(state.range(0));
    bool board = state.range(1) != 0;
    test_window shown(scale);
    if (shown.texture == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(shown.renderer, &info);
    state.SetLabel(info.name != nullptr ? info.name : "?");
    SDL_Rect changed = board ? SDL_Rect{BOARD_X, BOARD_Y, BOARD_W, BOARD_H} : SDL_Rect{0, 0, 640, 480};
    for (auto _ : state) {
        shown.draw(changed, scale);
    }
}
BENCHMARK(draw_bench)
    ->Name("sdl_draw")
    ->ArgNames({"scale", "board"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({4, 1})
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // as the SDL host sets it on X11
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_bench: %s\n", SDL_GetError());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
