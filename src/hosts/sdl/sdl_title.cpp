// The window's title. SDL sets it, but in the C locale libX11 cannot turn
// a title with characters beyond ASCII into its UTF-8 property, and SDL
// then leaves the old one in place: on X the title is also written to
// _NET_WM_NAME directly, the property window managers and screen readers
// read, so it says the same whatever the locale.
#include "hosts/sdl/sdl_title.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

#ifdef MINEHUNT_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

void set_window_title(SDL_Window* window, const char* title)
{
    SDL_SetWindowTitle(window, title);
#ifdef MINEHUNT_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    Display* display = info.info.x11.display;
    Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, info.info.x11.window, name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    XFlush(display);
#endif
}
