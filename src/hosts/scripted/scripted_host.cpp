// The scripted host's side of the platform: a virtual clock that moves only
// while the program waits, input delivered when the clock reaches its time,
// the two text channels captured, and the end of the program turned into an
// exception the run catches, so a test can run the program many times.
#include "hosts/scripted/scripted_host.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "app/app.h"
#include "platform/input.h"

namespace {

struct scripted_input {
    int64_t at_ms;
    int kind; // 0 move, 1 button, 2 key
    int16_t a, b;
    bool down;
};

struct program_ended {
    int status;
};

struct script_ran_out {};

struct scripted_state {
    scripted_options options;
    std::vector<scripted_input> inputs;
    size_t next_input = 0;
    std::multimap<int64_t, std::function<void()>> checks;
    int64_t now_ms = 0;
    int64_t stop_ms = 0;
    bool stop_set = false;
    bool video_open = false;
    bool running = false; // inside scripted_run
    int presents = 0;
    int last_present_area = 0;
    int64_t presented_area = 0;
    std::vector<uint8_t> frame;
    int16_t frame_height = 0;
    bool awaiting_key = false;
    host_box pointer_range = {0, 0, 0, 0};
    std::string console;
    std::string output;
};

scripted_state state;

void add_input(const scripted_input& input)
{
    // Kept in time order; inputs of the same time keep the order they came in.
    auto at = std::upper_bound(state.inputs.begin(), state.inputs.end(), input.at_ms,
                               [](int64_t t, const scripted_input& other) { return t < other.at_ms; });
    state.inputs.insert(at, input);
}

int64_t stop_time()
{
    if (state.stop_set) {
        return state.stop_ms;
    }
    return state.inputs.empty() ? 0 : state.inputs.back().at_ms;
}

void run_due_checks()
{
    while (!state.checks.empty() && state.checks.begin()->first <= state.now_ms) {
        auto check = std::move(state.checks.begin()->second);
        state.checks.erase(state.checks.begin());
        check();
    }
}

} // namespace

void scripted_setup(const scripted_options& options)
{
    reset_program_state();
    state = scripted_state{};
    state.options = options;
}

void scripted_move(int64_t at_ms, int16_t x, int16_t y)
{
    add_input({at_ms, 0, x, y, false});
}

void scripted_button(int64_t at_ms, int16_t button, bool down)
{
    add_input({at_ms, 1, button, 0, down});
}

void scripted_key(int64_t at_ms, uint8_t code)
{
    add_input({at_ms, 2, code, 0, false});
}

void scripted_stop_at(int64_t at_ms)
{
    state.stop_ms = at_ms;
    state.stop_set = true;
}

void scripted_check_at(int64_t at_ms, std::function<void()> check)
{
    state.checks.emplace(at_ms, std::move(check));
}

scripted_result scripted_run(const std::vector<std::string>& args)
{
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    scripted_result result;
    state.running = true;
    try {
        result.status = minehunt_main(static_cast<int>(copies.size()), argv.data());
        result.exited = true;
    } catch (const program_ended& ended) {
        result.status = ended.status;
        result.exited = true;
    } catch (const script_ran_out&) {
        result.exited = false;
    }
    state.running = false;
    result.console = state.console;
    result.output = state.output;
    return result;
}

int64_t scripted_now_ms()
{
    return state.now_ms;
}

int scripted_present_count()
{
    return state.presents;
}

const std::vector<uint8_t>& scripted_last_frame()
{
    return state.frame;
}

int scripted_last_present_area()
{
    return state.last_present_area;
}

int64_t scripted_presented_area()
{
    return state.presented_area;
}

int16_t scripted_frame_height()
{
    return state.frame_height;
}

bool scripted_awaiting_key()
{
    return state.awaiting_key;
}

host_box scripted_pointer_range()
{
    return state.pointer_range;
}

// The host_* services the platform calls.

bool host_pointer_present()
{
    return state.options.pointer;
}

bool host_video_init(const char** why)
{
    if (state.options.video_init_fails) {
        *why = "the test host has no video";
        return false;
    }
    return true;
}

host_adapter host_video_open(const char** why)
{
    if (state.options.adapter == HOST_ADAPTER_NONE) {
        *why = "the test host offers no adapter";
        return HOST_ADAPTER_NONE;
    }
    state.video_open = true;
    return state.options.adapter;
}

void host_video_close()
{
    state.video_open = false;
}

void host_present(const host_frame& frame)
{
    // Only the boxes the platform names are copied, so a box it forgets
    // shows up in every test that reads the frame. memcpy rather than a
    // copying assign: under AddressSanitizer the latter becomes a
    // byte-by-byte move, and tests present thousands of frames.
    size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    if (state.frame.size() != count) {
        state.frame.assign(count, 0);
    }
    for (int i = 0; i < frame.changed_count; i++) {
        const host_box& box = frame.changed[i];
        for (int y = box.y0; y < box.y1; y++) {
            size_t start = static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(box.x0);
            std::memcpy(state.frame.data() + start, frame.pixels + start, static_cast<size_t>(box.x1 - box.x0));
        }
    }
    state.frame_height = frame.height;
    state.presents++;
    state.last_present_area = 0;
    for (int i = 0; i < frame.changed_count; i++) {
        const host_box& box = frame.changed[i];
        state.last_present_area += (box.x1 - box.x0) * (box.y1 - box.y0);
    }
    state.presented_area += state.last_present_area;
}

void host_awaiting_key(bool awaiting)
{
    state.awaiting_key = awaiting;
}

void host_pointer_range(int16_t x_min, int16_t y_min, int16_t x_max, int16_t y_max)
{
    state.pointer_range = host_box{x_min, y_min, x_max, y_max};
}

void host_poll()
{
    // Input due now waits while a check of the same moment has yet to look.
    if (!state.checks.empty() && state.checks.begin()->first <= state.now_ms) {
        return;
    }
    while (state.next_input < state.inputs.size() && state.inputs[state.next_input].at_ms <= state.now_ms &&
           !input_full()) {
        const scripted_input& input = state.inputs[state.next_input++];
        if (input.kind == 0) {
            post_pointer_motion(input.a, input.b);
        } else if (input.kind == 1) {
            post_button(input.a, input.down);
        } else {
            post_key(static_cast<uint8_t>(input.a));
        }
    }
}

void host_wait()
{
    // The program has nothing left to do: the checks that are due look now.
    run_due_checks();
    bool input_due = state.next_input < state.inputs.size() && state.inputs[state.next_input].at_ms <= state.now_ms;
    if (input_due) {
        return;
    }
    int64_t stop = stop_time();
    if (state.running && state.now_ms >= stop && state.checks.empty()) {
        throw script_ran_out{};
    }
    // On to whatever comes first: the next input, the next check, the
    // clock's next second or the end of the script.
    int64_t next = state.options.wake_every_second ? (state.now_ms / 1000 + 1) * 1000 : INT64_MAX;
    if (state.next_input < state.inputs.size()) {
        next = std::min(next, state.inputs[state.next_input].at_ms);
    }
    if (!state.checks.empty()) {
        next = std::min(next, state.checks.begin()->first);
    }
    if (state.now_ms < stop) {
        next = std::min(next, stop);
    }
    state.now_ms = std::max(next, state.now_ms + 1);
}

int64_t host_clock_seconds()
{
    return state.options.start_seconds + state.now_ms / 1000;
}

void host_console_write(const char* bytes, size_t count)
{
    state.console.append(bytes, count);
}

void host_stdout_write(const char* bytes, size_t count)
{
    state.output.append(bytes, count);
}

void host_exit(int status)
{
    state.running = false;
    throw program_ended{status};
}
