// The fixture of the Windows-only tests: the desktop suite's own fixture on
// its wine desktop (minehunt.exe under Wine, in the prefix this test run
// made, on the test's private X server), with what only these tests need.
#pragma once

#include <string>
#include <vector>

#include "window_fixture.h"

class wine_test : public window_test {
protected:
    // Starts minehunt.exe with these arguments and environment entries and
    // waits for its first whole frame of frame_height lines.
    void start_exe(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                   int frame_height = FRAME_HEIGHT)
    {
        start(args, environment, frame_height);
    }
    // Starts it without waiting for anything.
    void launch_exe(const std::vector<std::string>& args) { launch(args); }
    // Runs Wine itself with these arguments (a program of Wine's, say),
    // without waiting, as the test's game.
    void launch_wine(const std::vector<std::string>& args);

    // The exe's path as the program sees its own name under Wine.
    std::string windows_name() const { return name_seen_by(binary()); }

    // Seconds of CPU the game's process has used, user and system.
    double cpu_seconds();
};
