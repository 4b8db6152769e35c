// The scripted host: runs the whole program inside a test, on a virtual
// clock, with mouse and key input fed at chosen virtual times, the adapter
// and the failures of start-up chosen by the test, and every frame readable.
// A run is fully reproducible: the same script gives the same games.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"

struct scripted_options {
    host_adapter adapter = HOST_ADAPTER_VGA; // NONE: graphics cannot start
    bool pointer = true;                     // false: no mouse driver answers
    bool video_init_fails = false;           // the linked driver cannot register
    int64_t start_seconds = 1700000000;      // the calendar clock at virtual time 0
    bool wake_every_second = true;           // false: a wait jumps straight to the next input,
                                             // check or stop (for runs of many virtual hours)
};

// Starts a new script: clears every queued input, puts the virtual clock at 0
// and the program's state back to its start.
void scripted_setup(const scripted_options& options = {});

// Input at a virtual time, in milliseconds since setup. Input queued for the
// same time arrives together, as a burst does in a real window.
void scripted_move(int64_t at_ms, int16_t x, int16_t y);
void scripted_button(int64_t at_ms, int16_t button, bool down);
void scripted_key(int64_t at_ms, uint8_t code);

// The run stops the first time the program waits at or after this time
// (by default the time of the last input queued).
void scripted_stop_at(int64_t at_ms);

struct scripted_result {
    bool exited = false;   // the program ended (false: the script ran out first)
    int status = 0;        // its exit status, when it ended
    std::string console;   // bytes written straight to the console
    std::string output;    // bytes written to standard output
};

// A look at the program as it stands at a virtual time: the check runs once
// the clock has reached that time and the program has dealt with everything
// before it (and with the clock's new reading), before the input queued for
// that very time arrives. A check may queue more input.
void scripted_check_at(int64_t at_ms, std::function<void()> check);

// Runs the program afresh with these arguments (the first is its name) until
// it ends or the script runs out; queue the whole script first. Program
// state stays as the run left it, for the test to inspect.
scripted_result scripted_run(const std::vector<std::string>& args);

int64_t scripted_now_ms();
int scripted_present_count();

// The last frame handed to the host (pointer included), width x height.
const std::vector<uint8_t>& scripted_last_frame();
int16_t scripted_frame_height();

// How many pixels the last present's changed boxes cover together.
int scripted_last_present_area();
// The same, added up over every present of the run.
int64_t scripted_presented_area();

// Whether the program is blocked in its key read, as the host was last told.
bool scripted_awaiting_key();

// The pointer's range as the host was last told (inclusive ends).
host_box scripted_pointer_range();
