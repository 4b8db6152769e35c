// The desktop the window suite plays on, picked by MINEHUNT_DESKTOP when the
// suite runs (CTest registers the suite once per desktop): which game it
// starts, what that game's environment adds, and what the desktop can show.
// Each desktop is one entry of the table in window_desktop.cpp; the
// fixture asks here, and a test a desktop cannot run skips with the reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct desktop {
    std::string name;                     // as MINEHUNT_DESKTOP names it
    std::string binary;                   // the game the suite starts
    std::string plain_binary;             // the same game built without sanitizers, for timings and limits
    std::vector<std::string> environment; // "NAME=value" entries added to the game's
    bool x11_client;                      // the game is a client of the test's own X server
    bool wayland = false;                 // the game is a client of a Wayland compositor in that server
    // The program that runs the game, before the game's path on the
    // command line (Wine for the Windows exe); empty for a native game.
    std::string launcher = {};
    // The X server's screen ("WIDTHxHEIGHTxDEPTH") the suite plays on.
    std::string screen = "1280x1024x24";
    // Whether SIGTERM, SIGINT and SIGHUP end the game as Esc does (a POSIX
    // host catches them; a Windows program gets no POSIX signals at all).
    bool ends_on_signals = true;
    // Run once a test is done with its X server, so nothing the desktop
    // started outlives it there (Wine's server and its helpers); or null.
    void (*after_each_test)(const std::string& display) = nullptr;
};

// The desktop of this run: MINEHUNT_DESKTOP's, or x11 when it is unset. An
// unknown name fails the run at its first test. MINEHUNT_DESKTOP_BINARY,
// when set, is played instead of the desktop's own games (an older build,
// say, to see a test fail on it).
const desktop& current_desktop();
// The desktop of that name, its games MINEHUNT_DESKTOP_BINARY's when that is
// set, for a test that plays one desktop whatever the run's; none for a name
// the table does not hold.
std::optional<desktop> desktop_named(const std::string& name);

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
// The command line that starts this game (a path, as desktop::binary) with
// these arguments: the game itself first, or the desktop's launcher and
// then the game. Its first word is the program to run.
std::vector<std::string> game_command(const std::string& game, const std::vector<std::string>& args);

// The name the game was started under as the game itself sees it, the one
// its usage text shows: its path, or under Wine that path on drive Z:.
std::string name_seen_by(const std::string& game);
