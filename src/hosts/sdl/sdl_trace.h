// Our latency trace of the window host. With MINEHUNT_TRACE=file in the
// environment at start, the host writes one line for each milestone of
// start-up and one for each present that followed input: how long from the
// first input event it received to the frame handed to the display, and
// where that time went. Off, every hook is one test of a flag.
#pragma once

#include <cstdint>

extern bool trace_enabled;

// Reads MINEHUNT_TRACE, once, before anything else of the host runs.
void trace_open();

void trace_note_phase(const char* name);
void trace_note_input(const char* kind);
void trace_note_wait();

// The times of one present, read with trace_clock_ns().
struct present_times {
    int64_t begin_ns;     // host_present entered
    int64_t converted_ns; // the texture holds the frame
    int64_t handed_ns;    // the window drawn with it
    int width, height;    // of the frame area converted
    bool full;            // the whole frame rather than the part that changed
};
void trace_note_present(const present_times& times);

int64_t trace_clock_ns();

// A start-up milestone: main entered, video up, window open, first frame.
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
