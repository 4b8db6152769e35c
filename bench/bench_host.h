// The benchmarks' host: runs the game in-process with nothing to show and
// nothing to wait for. Its clock stands still, its input never comes, and
// its wait returns at once, after asking the benchmark whether to go on; a
// "no" unwinds the game with bench_stop, which the benchmark catches.
#pragma once

#include <functional>

struct bench_stop {};

// Asked at every host_wait; returning false ends the run (bench_stop).
// Unset, every wait ends the run.
void bench_set_wait_hook(std::function<bool()> hook);

// Frames handed to the host so far.
long bench_present_count();

// The boxes of the last frame handed over, joined into one (x1, y1 not
// included); empty when nothing was handed over.
struct bench_box {
    int x0, y0, x1, y1;
};
bench_box bench_last_present_box();

// The host's fixed calendar clock.
inline constexpr long long BENCH_CLOCK_SECONDS = 1700000000;
