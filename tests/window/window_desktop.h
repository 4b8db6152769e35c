// The desktop the window suite plays on, picked by MINEHUNT_DESKTOP when the
// suite runs (CTest registers the suite once per desktop): which game it
// starts, what that game's environment adds, and what the desktop can show.
// Each desktop is one entry of the table in window_desktop.cpp; the
// fixture asks here, and a test a desktop cannot run skips with the reason.
#pragma once

#include <string>
#include <vector>

struct desktop {
    std::string name;                     // as MINEHUNT_DESKTOP names it
    std::string binary;                   // the game the suite starts
    std::string plain_binary;             // the same game built without sanitizers, for timings and limits
    std::vector<std::string> environment; // "NAME=value" entries added to the game's
    bool x11_client;                      // the game is a client of the test's own X server
    bool wayland = false;                 // the game is a client of a Wayland compositor in that server
};

// The desktop of this run: MINEHUNT_DESKTOP's, or x11 when it is unset. An
// unknown name fails the run at its first test. MINEHUNT_DESKTOP_BINARY,
// when set, is played instead of the desktop's own games (an older build,
// say, to see a test fail on it).
const desktop& current_desktop();

// Whether the game of this run is a client of the test's X server, so the
// test can vary the server (its depth, its extensions) and see the effect.
inline bool plays_on_the_x_server()
{
    return current_desktop().x11_client;
}

// Whether the game of this run is the SDL host, on whichever of SDL's
// drivers: what SDL itself does with a window is out of the host's hands.
inline bool plays_the_sdl_host()
{
    return current_desktop().name.rfind("sdl-", 0) == 0;
}

// Whether the game of this run is a Wayland client: its window is a surface
// inside the compositor's output, which only the compositor moves, sizes,
// names and maps.
inline bool plays_on_wayland()
{
    return current_desktop().wayland;
}
