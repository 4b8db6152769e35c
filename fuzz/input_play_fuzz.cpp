// Fuzz target: input sequences. The bytes pick the board and then decode
// into mouse moves (in and around the board and to extreme positions, which
// the driver clamps), button presses and releases, keys and clock steps,
// played on the scripted host; the invariants are checked before every
// input moment and at the end (see tests/reliability/checked_play.cpp).
#include <cstdio>
#include <cstdlib>

#include "hosts/scripted/scripted_host.h"
#include "reliability/checked_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checked_play_report report = checked_play(data, size);
    if (!report.faults.empty()) {
        std::fprintf(stderr, "game fault, %s\n", report.setup.c_str());
        for (const std::string& fault : report.faults) {
            std::fprintf(stderr, "  %s\n", fault.c_str());
        }
        std::abort();
    }
    scripted_setup(); // frees the field, so every run starts and ends alike
    return 0;
}
