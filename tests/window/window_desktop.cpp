// The table of desktops the window suite can play on. The binaries come
// from the build (window/CMakeLists.txt); a desktop whose game was not built
// has an empty binary and fails its tests.
#include "window_desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

#ifndef MINEHUNT_SDL_BINARY
#define MINEHUNT_SDL_BINARY ""
#define MINEHUNT_PLAIN_SDL_BINARY ""
#endif

const desktop DESKTOPS[] = {
    // The native X11 host under Xvfb.
    {"x11", MINEHUNT_BINARY, MINEHUNT_PLAIN_BINARY, {}, true},
    // The SDL host under Xvfb, on SDL's X11 driver.
    {"sdl-x11", MINEHUNT_SDL_BINARY, MINEHUNT_PLAIN_SDL_BINARY, {"SDL_VIDEODRIVER=x11"}, true},
    // The SDL host on SDL's Wayland driver, a client of weston nested in
    // Xvfb (wayland_desktop.h), with no X display of its own.
    {"sdl-wayland", MINEHUNT_SDL_BINARY, MINEHUNT_PLAIN_SDL_BINARY, {}, false, true},
};

} // namespace

const desktop& current_desktop()
{
    static const desktop* chosen = [] {
        const char* name = std::getenv("MINEHUNT_DESKTOP");
        std::string wanted = name != nullptr && *name != '\0' ? name : "x11";
        for (const desktop& d : DESKTOPS) {
            if (d.name == wanted) {
                static desktop played = d;
                const char* other = std::getenv("MINEHUNT_DESKTOP_BINARY");
                if (other != nullptr && *other != '\0') {
                    played.binary = played.plain_binary = other;
                }
                return static_cast<const desktop*>(&played);
            }
        }
        return static_cast<const desktop*>(nullptr);
    }();
    if (chosen == nullptr) {
        static const desktop unknown{"unknown", "", "", {}, false};
        ADD_FAILURE() << "MINEHUNT_DESKTOP names no desktop of window_desktop.cpp";
        return unknown;
    }
    return *chosen;
}
