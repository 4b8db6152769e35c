// Micro-benchmarks of the SDL calls the window host makes, on a real display
// (the benchmark script runs it under Xvfb): the event check of a game-loop
// pass with nothing queued, and handing the window surface to the display,
// whole or the part a whole-board flood changes, at scale 1 and 2. They
// bound what any host on SDL's window surface can do.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

// The board's place in the frame (100, 30) and size (30 x 28 squares of 15).
constexpr int BOARD_X = 100, BOARD_Y = 30, BOARD_W = 450, BOARD_H = 420;

struct test_window {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;

    explicit test_window(int scale)
    {
        window = SDL_CreateWindow("minehunt bench", 0, 0, 640 * scale, 480 * scale, SDL_WINDOW_SHOWN);
        if (window == nullptr) {
            return;
        }
        surface = SDL_GetWindowSurface(window);
        if (surface != nullptr) {
            // Something other than one colour, so nothing can be skipped.
            for (int y = 0; y < surface->h; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
                for (int x = 0; x < surface->w; ++x) {
                    row[x] = ((x / 15 + y / 15) & 1) != 0 ? 0xAAAAAAu : 0xFFFFFFu;
                }
            }
            SDL_UpdateWindowSurface(window);
        }
        SDL_Event event;
        while (SDL_PollEvent(&event) == 1) {
        }
    }
    ~test_window()
    {
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
    }
    test_window(const test_window&) = delete;
    test_window& operator=(const test_window&) = delete;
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

void update_whole_bench(benchmark::State& state)
{
    int scale = static_cast<int>(state.range(0));
    test_window shown(scale);
    if (shown.surface == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        SDL_UpdateWindowSurface(shown.window);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * shown.surface->h * shown.surface->pitch);
}
BENCHMARK(update_whole_bench)->Name("sdl_update_whole_window")->ArgName("scale")->Arg(1)->Arg(2)->UseRealTime();

void update_board_bench(benchmark::State& state)
{
    int scale = static_cast<int>(state.range(0));
    test_window shown(scale);
    if (shown.surface == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Rect board{BOARD_X * scale, BOARD_Y * scale, BOARD_W * scale, BOARD_H * scale};
    for (auto _ : state) {
        SDL_UpdateWindowSurfaceRects(shown.window, &board, 1);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * board.w * board.h * 4);
}
BENCHMARK(update_board_bench)->Name("sdl_update_board_rect")->ArgName("scale")->Arg(1)->Arg(2)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    SDL_SetMainReady();
    // As the game starts SDL: the window surface, no renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
