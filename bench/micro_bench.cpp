// Micro-benchmarks of the game's own work on the largest board (30 x 28):
// a new field, the board drawn, the whole-board flood fill with its drawing,
// one idle pass of the game loop, and the SDL host's conversion of the
// indexed frame into its texture's pixels. Runs on the benchmark host: no
// display needed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench_host.h"
#include "devices/mouse.h"
#include "field/field.h"
#include "hosts/common/picture_pixels.h"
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
    state.SetLabel(std::to_string(columns) + "x" + std::to_string(rows) + ", " + std::to_string(mine_count) +
                   " mines");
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

// The board's box of the frame: what a whole-board flood changes.
constexpr int16_t BOARD_X0 = 100, BOARD_Y0 = 30, BOARD_X1 = 100 + 450, BOARD_Y1 = 30 + 420;

// The texture's pixels of the frame's 16 colours, as the SDL host makes them.
std::vector<uint32_t> texture_colours()
{
    std::vector<uint32_t> colours(16);
    for (int i = 0; i < 16; i++) {
        colours[static_cast<size_t>(i)] = 0xFF000000u | palette[i];
    }
    return colours;
}

// The same flood and then what the platform and the SDL host do with it,
// short of handing it to the display: the display brings its frame up to
// date in the boxes drawn, and the host converts that part into the
// texture's pixels.
void flood_to_picture_bench(benchmark::State& state)
{
    start_program({"minehunt", "30", "28", "-1"});
    std::vector<uint8_t> after(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_MAX_HEIGHT);
    std::vector<uint32_t> picture(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_MAX_HEIGHT);
    std::vector<uint32_t> colours = texture_colours();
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
            picture_frame frame{after.data(), SCREEN_WIDTH, SCREEN_MAX_HEIGHT, row_shape::square};
            convert_picture(frame, colours.data(), 1, changed.x0, changed.y0, changed.x1, changed.y1,
                            reinterpret_cast<uint8_t*>(picture.data()), SCREEN_WIDTH * 4);
            changed_pixels = static_cast<long>(changed.x1 - changed.x0) * (changed.y1 - changed.y0);
        }
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(changed_pixels);
}
BENCHMARK(flood_to_picture_bench)->Name("flood_to_converted_picture");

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

// The whole frame, or the flood's box of it, into the texture's pixels.
void convert_bench(benchmark::State& state)
{
    bool board = state.range(0) != 0;
    std::vector<uint8_t> pixels = game_frame();
    std::vector<uint32_t> picture(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_MAX_HEIGHT);
    std::vector<uint32_t> colours = texture_colours();
    picture_frame frame{pixels.data(), SCREEN_WIDTH, SCREEN_MAX_HEIGHT, row_shape::square};
    int16_t x0 = board ? BOARD_X0 : 0, x1 = board ? BOARD_X1 : SCREEN_WIDTH;
    int16_t y0 = board ? BOARD_Y0 : 0, y1 = board ? BOARD_Y1 : SCREEN_MAX_HEIGHT;
    for (auto _ : state) {
        convert_picture(frame, colours.data(), 1, x0, y0, x1, y1, reinterpret_cast<uint8_t*>(picture.data()),
                        SCREEN_WIDTH * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (x1 - x0) * (y1 - y0) * 4);
}
BENCHMARK(convert_bench)->Name("convert_picture")->ArgName("board")->Arg(0)->Arg(1);

// The floor under converting the flood's box: only writing the same bytes,
// in the same rows, with nothing to look up.
void write_floor_bench(benchmark::State& state)
{
    std::vector<uint32_t> picture(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_MAX_HEIGHT);
    auto row_bytes = static_cast<size_t>(BOARD_X1 - BOARD_X0) * 4;
    int fill = 0;
    for (auto _ : state) {
        fill++;
        for (int y = BOARD_Y0; y < BOARD_Y1; ++y) {
            std::memset(picture.data() + static_cast<size_t>(y) * SCREEN_WIDTH + BOARD_X0, fill, row_bytes);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(row_bytes * static_cast<size_t>(BOARD_Y1 - BOARD_Y0)));
}
BENCHMARK(write_floor_bench)->Name("write_board_box_floor");

// Converting the flood's box warm, and right after the process slept as
// the game does between two events: what the machine charges for waking
// up, which the trace's figures include and the warm ones above do not.
void convert_after_sleep_bench(benchmark::State& state)
{
    std::vector<uint8_t> pixels = game_frame();
    std::vector<uint32_t> picture(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_MAX_HEIGHT);
    std::vector<uint32_t> colours = texture_colours();
    picture_frame frame{pixels.data(), SCREEN_WIDTH, SCREEN_MAX_HEIGHT, row_shape::square};
    for (auto _ : state) {
        state.PauseTiming();
        timespec pause{0, 100000000}; // 100 ms
        nanosleep(&pause, nullptr);
        state.ResumeTiming();
        convert_picture(frame, colours.data(), 1, BOARD_X0, BOARD_Y0, BOARD_X1, BOARD_Y1,
                        reinterpret_cast<uint8_t*>(picture.data()), SCREEN_WIDTH * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(convert_after_sleep_bench)->Name("convert_board_after_100ms_asleep")->Iterations(20);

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
