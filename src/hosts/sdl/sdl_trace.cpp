// The latency trace behind sdl_trace.h, one line of text for each milestone
// and each present. Times are CLOCK_MONOTONIC, so a program that starts the
// game can set its own readings beside ours.

// The lines:
//   phase NAME T_US
//   present input=KIND events=N wait_us=A convert_us=B update_us=C total_us=D area=WxH full=0|1
// where KIND is the first input event since the previous present (none for
// a present no input asked for), wait_us runs from that event to
// host_present, convert_us to the window surface holding the frame,
// update_us to the display's update call returning, and total_us is all
// three.
#include "hosts/sdl/sdl_trace.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

bool trace_enabled = false;

namespace {

std::FILE* trace_file = nullptr;
bool input_pending = false;
int64_t first_input_ns = 0;
uint32_t first_input_type = 0;
int input_events = 0;

const char* input_kind(uint32_t type)
{
    switch (type) {
    case SDL_MOUSEMOTION: return "move";
    case SDL_MOUSEBUTTONDOWN: return "down";
    case SDL_MOUSEBUTTONUP: return "up";
    case SDL_KEYDOWN: return "key";
    case SDL_KEYUP: return "keyup";
    case SDL_TEXTINPUT: return "text";
    default: return "other";
    }
}

bool is_input(uint32_t type)
{
    switch (type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return true;
    default:
        return false;
    }
}

double micros(int64_t nanos)
{
    return static_cast<double>(nanos) / 1000.0;
}

} // namespace

int64_t trace_clock_ns()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void trace_open()
{
    const char* path = std::getenv("MINEHUNT_TRACE");
    if (path == nullptr || *path == '\0') {
        return;
    }
    trace_file = std::fopen(path, "w");
    trace_enabled = trace_file != nullptr;
}

void trace_note_phase(const char* name)
{
    std::fprintf(trace_file, "phase %s %.1f\n", name, micros(trace_clock_ns()));
    std::fflush(trace_file);
}

void trace_note_input(uint32_t sdl_event_type)
{
    if (!is_input(sdl_event_type)) {
        return;
    }
    if (!input_pending) {
        input_pending = true;
        first_input_ns = trace_clock_ns();
        first_input_type = sdl_event_type;
        input_events = 0;
    }
    input_events++;
}

void trace_note_wait()
{
    input_pending = false;
}

void trace_note_present(const present_times& times)
{
    // A present no input asked for (the clock's second, a repaint) is
    // written too, as input=none, so the trace shows every frame sent.
    const char* kind = input_pending ? input_kind(first_input_type) : "none";
    int64_t since = input_pending ? first_input_ns : times.begin_ns;
    int events = input_pending ? input_events : 0;
    input_pending = false;
    std::fprintf(trace_file,
                 "present input=%s events=%d wait_us=%.1f convert_us=%.1f update_us=%.1f total_us=%.1f area=%dx%d "
                 "full=%d\n",
                 kind, events, micros(times.begin_ns - since), micros(times.converted_ns - times.begin_ns),
                 micros(times.handed_ns - times.converted_ns), micros(times.handed_ns - since), times.width,
                 times.height, times.full ? 1 : 0);
    std::fflush(trace_file);
}
