// The benchmarks' host_* services: a display that only counts frames, no
// input, a clock that never turns, text thrown away, and an exit that
// unwinds back to the benchmark.
#include "bench_host.h"

#include <algorithm>

#include "platform/host.h"

namespace {

std::function<bool()> wait_hook;
long presents = 0;
bench_box last_box = {0, 0, 0, 0};

} // namespace

void bench_set_wait_hook(std::function<bool()> hook)
{
    wait_hook = std::move(hook);
}

long bench_present_count()
{
    return presents;
}

bench_box bench_last_present_box()
{
    return last_box;
}

bool host_pointer_present()
{
    return true;
}

bool host_video_init(const char** /*why*/)
{
    return true;
}

host_adapter host_video_open(const char** /*why*/)
{
    return HOST_ADAPTER_VGA;
}

void host_video_close() {}

void host_present(const host_frame& frame)
{
    presents++;
    last_box = {frame.width, frame.height, 0, 0};
    for (int i = 0; i < frame.changed_count; i++) {
        const host_box& box = frame.changed[i];
        last_box = {std::min<int>(last_box.x0, box.x0), std::min<int>(last_box.y0, box.y0),
                    std::max<int>(last_box.x1, box.x1), std::max<int>(last_box.y1, box.y1)};
    }
}

void host_awaiting_key(bool /*awaiting*/) {}

void host_pointer_range(int16_t /*x_min*/, int16_t /*y_min*/, int16_t /*x_max*/, int16_t /*y_max*/) {}

void host_poll() {}

void host_wait()
{
    if (!wait_hook || !wait_hook()) {
        throw bench_stop{};
    }
}

int64_t host_clock_seconds()
{
    return BENCH_CLOCK_SECONDS;
}

void host_console_write(const char* /*bytes*/, size_t /*count*/) {}

void host_stdout_write(const char* /*bytes*/, size_t /*count*/) {}

void host_exit(int /*status*/)
{
    throw bench_stop{};
}
