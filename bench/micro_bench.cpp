// Micro-benchmarks of the game's own work on the largest board (30 x 28):
// a new field, the board drawn, the whole-board flood fill with its drawing,
// one idle pass of the game loop, and the SDL host's conversion of the
// indexed frame into its texture (tests/sdl/sdl_picture_test.cpp holds it to
// its per-pixel rule).
// Runs on the benchmark host: no display needed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench_host.h"
#include "devices/mouse.h"
#include "field/field.h"
#include "hosts/sdl/sdl_picture.h"
#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/random.h"
#include "view/view.h"

namespace {

// Start-up as the driver does it, up to the first game: the mouse driver,
// graphics, the command line and the pointer's confinement.
void start_program(std::vector<std::string> args)
{
    reset_program_state();
    std::vector<char*> argv;
    static std::vector<std::string> kept;
    kept = std::move(args);
    for (std::string& arg : kept) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    mouse_reset();
    graphics_start();
    configure_board(static_cast<int>(kept.size()), argv.data());
    mouse_confine();
    mouse_show(); // the pointer is on screen during play, as in the game
}

void new_field_bench(benchmark::State& state)
{
    auto mines = static_cast<int16_t>(state.range(0));
    start_program({"minehunt", "30", "28", std::to_string(mines)});
    uint16_t seed = 0;
    for (auto _ : state) {
        random_seed(seed++); // a new layout each time, as each game gets
        new_field(mines);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(columns) + "x" + std::to_string(rows) + ", " + std::to_string(mine_count) + " mines");
}
BENCHMARK(new_field_bench)->Name("new_field")->ArgName("mines")->Arg(134)->Arg(700);

void draw_board_bench(benchmark::State& state)
{
    start_program({"minehunt", "30", "28"});
    new_field(mine_count);
    for (auto _ : state) {
        draw_board();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(draw_board_bench)->Name("draw_board");

// A board with no mine opened from its middle: all 840 squares, each drawn
// sunken. The field is laid out and drawn again outside the timed part.
void flood_fill_bench(benchmark::State& state)
{
    start_program({"minehunt", "30", "28", "-1"});
    int16_t closed_before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        new_field(mine_count);
        draw_board();
        closed_before = closed_safe;
        state.ResumeTiming();
        open_square(15, 14);
        benchmark::ClobberMemory();
    }
    // Every square but the one clicked is drawn sunken, taking one off closed_safe.
    state.counters["squares"] = static_cast<double>(closed_before - closed_safe + 1);
}
BENCHMARK(flood_fill_bench)->Name("flood_fill_with_drawing");

// The same flood and then what the platform and the SDL host do with it,
// short of handing it to the renderer: the display brings its frame up to
// date in the boxes drawn, and the host converts that part into the
// texture's pixels (the renderer scales the texture).
void flood_to_frame_bench(benchmark::State& state)
{
    start_program({"minehunt", "30", "28", "-1"});
    std::vector<uint8_t> after(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_MAX_HEIGHT);
    std::vector<uint32_t> texture(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_MAX_HEIGHT);
    long changed_pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        new_field(mine_count);
        draw_board();
        display_present();
        state.ResumeTiming();
        open_square(15, 14);
        display_present();
        bench_box changed = bench_last_present_box();
        if (changed.x0 < changed.x1) {
            compose_frame(after.data());
            picture_source frame{after.data(), SCREEN_WIDTH, SCREEN_MAX_HEIGHT, row_shape::square, palette};
            convert_picture_rows(frame, changed.x0, changed.x1, changed.y0, changed.y1,
                                 reinterpret_cast<uint8_t*>(texture.data()), SCREEN_WIDTH * 4);
            changed_pixels = static_cast<long>(changed.x1 - changed.x0) * (changed.y1 - changed.y0);
        }
        benchmark::ClobberMemory();
    }
    state.counters["texture_pixels"] = static_cast<double>(changed_pixels);
}
BENCHMARK(flood_to_frame_bench)->Name("flood_to_converted_frame");

// One pass of the game loop that finds nothing to do: no key, no input, no
// change of the clock. The host's wait returns at once; its event check
// (host_poll, three calls a pass) does nothing here.
void idle_pass_bench(benchmark::State& state)
{
    long presents_at_start = -1;
    bench_set_wait_hook([&state, &presents_at_start]() {
        if (presents_at_start < 0) {
            presents_at_start = bench_present_count();
        }
        return state.KeepRunning();
    });
    std::string name = "minehunt", width = "30", height = "28";
    char* argv[] = {name.data(), width.data(), height.data(), nullptr};
    reset_program_state();
    try {
        minehunt_main(3, argv);
    } catch (const bench_stop&) {
    }
    bench_set_wait_hook(nullptr);
    state.counters["presents"] = static_cast<double>(bench_present_count() - presents_at_start);
}
BENCHMARK(idle_pass_bench)->Name("idle_game_loop_pass");

// A frame of the game as the host gets it: the board drawn, the pointer on it.
std::vector<uint8_t> game_frame()
{
    start_program({"minehunt", "30", "28"});
    new_field(mine_count);
    draw_board();
    std::vector<uint8_t> frame(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_MAX_HEIGHT);
    compose_frame(frame.data());
    return frame;
}

// The whole indexed frame to the texture's pixels.
void convert_bench(benchmark::State& state)
{
    std::vector<uint8_t> frame = game_frame();
    std::vector<uint32_t> texture(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_MAX_HEIGHT);
    picture_source source{frame.data(), SCREEN_WIDTH, SCREEN_MAX_HEIGHT, row_shape::square, palette};
    for (auto _ : state) {
        convert_picture_rows(source, 0, SCREEN_WIDTH, 0, SCREEN_MAX_HEIGHT, reinterpret_cast<uint8_t*>(texture.data()),
                             SCREEN_WIDTH * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texture.size() * 4));
}
BENCHMARK(convert_bench)->Name("convert_whole_frame");

// The board's rectangle in a window at the given scale: what a whole-board
// flood changes.
struct area_rect {
    int x0, y0, x1, y1;
};

area_rect board_rect(int scale)
{
    return area_rect{100 * scale, 30 * scale, (100 + 450) * scale, (30 + 420) * scale};
}

// The floor under converting a flood: only writing the same bytes, in the
// same rows, with nothing to look up.
void write_floor_bench(benchmark::State& state)
{
    int scale = static_cast<int>(state.range(0));
    int area_w = SCREEN_WIDTH * scale, area_h = SCREEN_MAX_HEIGHT * scale;
    std::vector<uint32_t> window(static_cast<size_t>(area_w) * static_cast<size_t>(area_h));
    area_rect board = board_rect(scale);
    auto row_bytes = static_cast<size_t>(board.x1 - board.x0) * 4;
    int fill = 0;
    for (auto _ : state) {
        fill++;
        for (int y = board.y0; y < board.y1; ++y) {
            std::memset(window.data() + static_cast<size_t>(y) * static_cast<size_t>(area_w) + board.x0, fill,
                        row_bytes);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(row_bytes * static_cast<size_t>(board.y1 - board.y0)));
}
BENCHMARK(write_floor_bench)->Name("write_board_rect_floor")->ArgName("scale")->Arg(1)->Arg(2)->Arg(4);

// Converting the board's rectangle into the texture, warm, and right after
// the process slept as the game does between two events: what the machine
// charges for waking up, which the trace's figures include and the warm
// ones above do not.
void convert_board_bench(benchmark::State& state)
{
    bool after_sleep = state.range(0) != 0;
    std::vector<uint8_t> frame = game_frame();
    std::vector<uint32_t> texture(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_MAX_HEIGHT);
    picture_source source{frame.data(), SCREEN_WIDTH, SCREEN_MAX_HEIGHT, row_shape::square, palette};
    area_rect board = board_rect(1);
    for (auto _ : state) {
        if (after_sleep) {
            state.PauseTiming();
            timespec pause{0, 100000000}; // 100 ms
            nanosleep(&pause, nullptr);
            state.ResumeTiming();
        }
        uint8_t* out = reinterpret_cast<uint8_t*>(texture.data() + board.y0 * SCREEN_WIDTH + board.x0);
        convert_picture_rows(source, static_cast<int16_t>(board.x0), static_cast<int16_t>(board.x1),
                             static_cast<int16_t>(board.y0), static_cast<int16_t>(board.y1), out, SCREEN_WIDTH * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(convert_board_bench)->Name("convert_board_rect")->ArgName("after_100ms_sleep")->Arg(0);
BENCHMARK(convert_board_bench)->Name("convert_board_rect")->ArgName("after_100ms_sleep")->Arg(1)->Iterations(20);

// The platform's side of a present: the framebuffer copied and the pointer
// painted over it.
void compose_bench(benchmark::State& state)
{
    std::vector<uint8_t> frame = game_frame();
    for (auto _ : state) {
        compose_frame(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(compose_bench)->Name("compose_frame");

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
