// The table of desktops the window suite can play on. The binaries come
// from the build (window/CMakeLists.txt); a desktop whose game was not built
// has an empty binary and fails its tests.
#include "window_desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "window_processes.h"

namespace {

#ifndef MINEHUNT_SDL_BINARY
#define MINEHUNT_SDL_BINARY ""
#define MINEHUNT_PLAIN_SDL_BINARY ""
#endif
#ifndef MINEHUNT_EXE
#define MINEHUNT_EXE ""
#define WINE_PROGRAM ""
#define WINESERVER_PROGRAM ""
#define WINE_PREFIX_FILE ""
#endif

// Wine's server keeps the desktop window and the services it started, on
// the X server of the test that started them; ended after each test, so
// the next test's game starts a server of its own on its own X server.
// Ending it ends a game still running too.
void end_the_wine_server(const std::string& display)
{
    run_x_program(display, {WINESERVER_PROGRAM, "--kill"});
    run_x_program(display, {WINESERVER_PROGRAM, "--wait"});
}

const desktop DESKTOPS[] = {
    // The native X11 host under Xvfb.
    {"x11", MINEHUNT_BINARY, MINEHUNT_PLAIN_BINARY, {}, true},
    // The SDL host under Xvfb, on SDL's X11 driver.
    {"sdl-x11", MINEHUNT_SDL_BINARY, MINEHUNT_PLAIN_SDL_BINARY, {"SDL_VIDEODRIVER=x11"}, true},
    // The SDL host on SDL's Wayland driver, a client of weston nested in
    // Xvfb (wayland_desktop.h), with no X display of its own.
    {"sdl-wayland", MINEHUNT_SDL_BINARY, MINEHUNT_PLAIN_SDL_BINARY, {}, false, true},
    // The Windows exe under Wine under Xvfb. Wine is the X client, not the
    // game: what the server offers reaches the game only through Wine. The
    // screen is a little wider, for the frame Windows puts round a window
    // (Wine counts it whether or not anything draws it), so the 1280 x 960
    // client area of scale 2 fits as on the other desktops. A signal ends
    // Wine's process by the signal's default action (SIGTERM, SIGHUP) or
    // reaches a console program only (SIGINT, as Ctrl+C).
    {"wine", MINEHUNT_EXE, MINEHUNT_EXE, {}, false, false, WINE_PROGRAM, "1296x1024x24", false, end_the_wine_server},
};

// Wine's settings, for the game and for every Wine program a test runs
// (wineserver, a helper exe): the prefix the run's CTest fixture made
// (wine.prefix), nothing of Wine's own on standard error, and none of
// these:
// - Mono or Gecko, which nothing here needs and whose installers would ask
//   for downloads;
// - menu entries for the prefix's programs, which Wine writes into the home
//   folder, outside the prefix;
// - Wine's HID and USB bus drivers. Every Wine session starts them in a
//   driver host beside the game, which reads its mouse and keys as window
//   messages and needs neither; and under load Wine 8.0's HID bus now and
//   then faults in IoCreateDevice as it starts, which puts the fault's line
//   on the game's standard error and the debugger's window on the screen.
void use_the_wine_prefix()
{
    std::ifstream file(WINE_PREFIX_FILE);
    std::string prefix;
    std::getline(file, prefix);
    if (prefix.empty()) {
        ADD_FAILURE() << "no Wine prefix: the wine.prefix test makes it (" << WINE_PREFIX_FILE << ")";
        return;
    }
    setenv("WINEPREFIX", prefix.c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d;winebus.sys,wineusb.sys=d", 1);
}

} // namespace

std::optional<desktop> desktop_named(const std::string& name)
{
    for (const desktop& d : DESKTOPS) {
        if (d.name == name) {
            desktop played = d;
            const char* other = std::getenv("MINEHUNT_DESKTOP_BINARY");
            if (other != nullptr && *other != '\0') {
                played.binary = played.plain_binary = other;
            }
            return played;
        }
    }
    return std::nullopt;
}

const desktop& current_desktop()
{
    static const std::optional<desktop> chosen = [] {
        const char* name = std::getenv("MINEHUNT_DESKTOP");
        std::optional<desktop> played = desktop_named(name != nullptr && *name != '\0' ? name : "x11");
        if (played && played->name == "wine") {
            use_the_wine_prefix();
        }
        return played;
    }();
    if (!chosen) {
        static const desktop unknown{"unknown", "", "", {}, false};
        ADD_FAILURE() << "MINEHUNT_DESKTOP names no desktop of window_desktop.cpp";
        return unknown;
    }
    return *chosen;
}

std::vector<std::string> game_command(const std::string& game, const std::vector<std::string>& args)
{
    std::vector<std::string> command;
    if (!current_desktop().launcher.empty()) {
        command.push_back(current_desktop().launcher);
    }
    command.push_back(game);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

std::string name_seen_by(const std::string& game)
{
    if (current_desktop().name != "wine") {
        return game;
    }
    // Wine shows the Linux file system as drive Z:.
    std::string name = "Z:" + game;
    for (char& c : name) {
        if (c == '/') {
            c = '\\';
        }
    }
    return name;
}
