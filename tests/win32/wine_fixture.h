// The window fixture for minehunt.exe: the same private X server, frame
// reader and xdotool driving as the Linux window tests, with the game run
// under Wine in the prefix this test run made. The Wine server is ended
// after each test, so the next one starts afresh on its own X server.
#pragma once

#include <string>
#include <vector>

#include "window_fixture.h"

class wine_test : public window_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program started: Wine, whose first argument is the exe; or, for a
    // comparison, the Linux window game itself.
    std::string binary() const override;
    void play_linux_game(bool linux_game) { linux_game_ = linux_game; }

    // Starts minehunt.exe with these arguments and environment entries and
    // waits for its first whole frame of frame_height lines.
    void start_exe(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                   int frame_height = FRAME_HEIGHT);
    // Starts it without waiting for anything.
    void launch_exe(const std::vector<std::string>& args);

    // The exe's path as the program sees its own name under Wine.
    static std::string windows_name();

    // Seconds of CPU the game's process has used, user and system.
    double cpu_seconds();

private:
    bool linux_game_ = false;
    std::string prefix_;
};
