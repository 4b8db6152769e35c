// The latency trace behind posix_trace.h, one line of text for each
// milestone and each present. Times are CLOCK_MONOTONIC, so a program that
// starts the game can set its own readings beside ours.

// The lines:
//   phase NAME T_US
//   present input=KIND events=N wait_us=A convert_us=B update_us=C total_us=D area=WxH full=0|1
// where KIND is the first input event since the previous present (none for
// a present no input asked for), wait_us runs from that event to
// host_present, convert_us to the frame's pixels being converted, update_us
// to the display's update call returning, and total_us is all three.
#include "hosts/posix/posix_trace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "hosts/posix/posix_files.h"

bool trace_enabled = false;

namespace {

std::FILE* trace_file = nullptr;
bool input_pending = false;
int64_t first_input_ns = 0;
const char* first_input_kind = "none";
int input_events = 0;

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
    int fd = open_regular_for_writing(path);
    if (fd < 0) {
        return;
    }
    trace_file = fdopen(fd, "w");
    if (trace_file == nullptr) {
        ::close(fd);
    }
    trace_enabled = trace_file != nullptr;
}

void trace_note_phase(const char* name)
{
    std::fprintf(trace_file, "phase %s %.1f\n", name, micros(trace_clock_ns()));
    std::fflush(trace_file);
}

void trace_note_input(const char* kind)
{
    if (!input_pending) {
        input_pending = true;
        first_input_ns = trace_clock_ns();
        first_input_kind = kind;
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
    const char* kind = input_pending ? first_input_kind : "none";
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
