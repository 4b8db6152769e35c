// Our latency trace of a desktop host. With MINEHUNT_TRACE naming a regular
// file at start, the host writes one line for each milestone of start-up
// and one for each present: how long from the first input event it received
// to the frame handed to the display, and where that time went. Off, every
// hook is one test of a flag.
#pragma once

#include <cstdint>

extern bool trace_enabled;

// Reads MINEHUNT_TRACE, once. Anything but a regular file (a FIFO, a
// device) is not written to: the trace is then off.
void trace_open();

void trace_note_phase(const char* name);
void trace_note_input(const char* kind);
void trace_note_wait();

// The times of one present, read with trace_clock_ns().
struct present_times {
    int64_t begin_ns;     // host_present entered
    int64_t converted_ns; // the frame's changed pixels are converted
    int64_t handed_ns;    // the display's update call returned
    int width, height;    // of the window area sent to the display
    bool full;            // the whole area rather than the part that changed
};
void trace_note_present(const present_times& times);

int64_t trace_clock_ns();

// A start-up milestone: main entered, window open, first frame, shown.
inline void trace_phase(const char* name)
{
    if (trace_enabled) {
        trace_note_phase(name);
    }
}

// An input event just taken: "move", "down", "up", "key" or "text".
inline void trace_input(const char* kind)
{
    if (trace_enabled) {
        trace_note_input(kind);
    }
}

// The game is about to wait: input still unanswered by a present changed
// nothing on screen, and no later present is its answer.
inline void trace_wait()
{
    if (trace_enabled) {
        trace_note_wait();
    }
}
