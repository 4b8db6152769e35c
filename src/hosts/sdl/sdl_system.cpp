// Starting and stopping SDL. Only the video subsystem is ever started: the
// joystick and game controller subsystems would make SDL's event wait poll
// every millisecond, and an idle game must cost no CPU.
#include "hosts/sdl/sdl_system.h"

#include <SDL.h>

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#if defined(__unix__)
#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#endif

#include "hosts/common/display_name.h"
#include "hosts/posix/posix_files.h"
#include "hosts/posix/posix_trace.h"
#include "platform/host.h"

namespace {

bool shut_down = false;
int saved_standard_error = -1;

void set_hints()
{
    // The click that brings the window to the front is a click in the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SIGINT, SIGTERM and SIGHUP are ours (sdl_main.cpp): as SDL_QUIT
    // they would queue behind every waiting input event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A game that waits for a key may wait for hours; the screen saver and
    // the power settings are the player's.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL asks the session bus for an input method as it starts. With no
    // session bus named, libdbus would start one of its own for that (a
    // program forked, two pipes); an address that names none keeps it from
    // trying, and the keys come straight from the window system.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus == nullptr || *bus == '\0') {
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
    // With the process's open files at their limit (ulimit -n), nothing more
    // can be opened once SDL holds its connections, and SDL sets window
    // titles through the C library's character conversion and, for the
    // title after a game, the UTF-8 locale (sdl_video.cpp). Both are loaded
    // now, while files still open, and stay loaded.
#if defined(__unix__)
    static locale_t kept_utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    (void)kept_utf8;
#endif
    SDL_free(SDL_iconv_string("", "UTF-8", "minehunt", 9));
}

// Why the X display is not tried at all (its authority file could block
// the connection), or nullptr.
const char* x11_refused = nullptr;

// SDL's video drivers but X11, as SDL_HINT_VIDEODRIVER lists them, to try
// after X11 was tried or refused: SDL's own order would try X11 again.
// Only drivers of a real display: the ones that draw nowhere (offscreen,
// dummy) have no pointer, and a start on one would end as no display at
// all does, with the mouse message, where an X11 that was refused has a
// reason of its own to give, as the X11 host gives it.
void set_drivers_but_x11()
{
    static char drivers[256];
    drivers[0] = '\0';
    for (int i = 0; i < SDL_GetNumVideoDrivers(); i++) {
        const char* name = SDL_GetVideoDriver(i);
        bool real = SDL_strcmp(name, "x11") != 0 && SDL_strcmp(name, "offscreen") != 0 && SDL_strcmp(name, "dummy") != 0;
        if (real && SDL_strlen(drivers) + SDL_strlen(name) + 2 < sizeof drivers) {
            SDL_strlcat(drivers, drivers[0] != '\0' ? "," : "", sizeof drivers);
            SDL_strlcat(drivers, name, sizeof drivers);
        }
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
}

bool start_quietly()
{
    quiet_standard_error();
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    restore_standard_error();
    return started;
}

// Starts SDL's video on the driver SDL_VIDEODRIVER names or, with none
// named, on X11 first (as SDL itself would) and then on any other.
//
// Files the environment names are read only if they cannot hang or spin the
// start: Xlib reads the X authority file to its end while it connects (a
// FIFO never opens, /dev/urandom never ends), so with such a file X11 is not
// tried; a compose table (XCOMPOSEFILE) that is no regular file is left
// unread on every system. libX11 parses the locale's whole compose table
// (some 15 ms) as SDL opens its input method; the game keeps only what keys
// type, which needs no compose sequences, so on X11 the table is an empty
// one unless the user chose another. Wayland's keyboard library cannot read
// /dev/null as a table and says so, so there the variable is left unset.
//
// X11 starts with standard error as it is: SDL opens two connections to the
// X server, and with the process's descriptors at their limit the one held
// to quiet the libraries would keep the second from opening.
bool start_video_driver()
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool any = asked == nullptr || *asked == '\0';
    bool asked_x11 = !any && SDL_strcasecmp(asked, "x11") == 0;
    const char* compose = std::getenv("XCOMPOSEFILE");
    if (compose != nullptr && !absent_or_regular(compose)) {
        unsetenv("XCOMPOSEFILE");
        compose = nullptr;
    }
    if (any || asked_x11) {
        x11_refused = x_authority_refusal();
        // A negative screen number gets past Xlib's check and SDL then reads
        // outside the screens: X11 cannot start there, as with a screen
        // number past the last one, which Xlib refuses itself.
        bool no_such_screen = x_display_screen(std::getenv("DISPLAY")) < 0;
        if (x11_refused == nullptr && !no_such_screen) {
            if (compose == nullptr) {
                setenv("XCOMPOSEFILE", "/dev/null", 1);
            }
            if (asked_x11) {
                return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            }
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                return true;
            }
            if (compose == nullptr) {
                unsetenv("XCOMPOSEFILE");
            }
        }
        if (asked_x11) {
            return false;
        }
        set_drivers_but_x11();
    }
    return start_quietly();
}

#if defined(__unix__)
extern "C" void discard_wayland_log(const char*, va_list) {}

// libwayland writes its complaints (a compositor gone, a protocol error)
// straight to standard error; what follows from them is the program's to
// say. SDL has loaded the library by now: the handler goes to that copy.
void quiet_wayland_log()
{
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        return;
    }
    using log_handler = void (*)(const char*, va_list);
    using set_log_handler = void (*)(log_handler);
    auto set_handler = reinterpret_cast<set_log_handler>(dlsym(library, "wl_log_set_handler_client"));
    if (set_handler != nullptr) {
        set_handler(discard_wayland_log);
    }
    // Kept loaded: the handler must stay in force.
}

// What SDL's start needs beyond what the process holds, with room to
// spare. libX11 reads the locale's tables as SDL starts and does not check
// every allocation: with the address space nearly used up it crashes
// instead of failing. So the room is tried first, and a start without it
// fails as a start without a display does.
constexpr size_t START_ROOM = size_t{4} << 20;

bool room_to_start()
{
    void* room = mmap(nullptr, START_ROOM, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) {
        return false;
    }
    munmap(room, START_ROOM);
    return true;
}
#endif

#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
int keep_loaded(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}
#endif

} // namespace

void keep_libraries_for_leak_report()
{
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
    dl_iterate_phdr(keep_loaded, nullptr);
#endif
}

void quiet_standard_error()
{
    if (saved_standard_error >= 0) {
        return;
    }
    saved_standard_error = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    int nothing = saved_standard_error >= 0 ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    if (nothing < 0) {
        if (saved_standard_error >= 0) {
            close(saved_standard_error);
            saved_standard_error = -1;
        }
        return; // a closed standard error needs no quieting
    }
    dup2(nothing, STDERR_FILENO);
    close(nothing);
}

void restore_standard_error()
{
    if (saved_standard_error < 0) {
        return;
    }
    dup2(saved_standard_error, STDERR_FILENO);
    close(saved_standard_error);
    saved_standard_error = -1;
}

bool sdl_start_video()
{
    if (sdl_video_running()) {
        return true;
    }
#if defined(__unix__)
    if (!room_to_start()) {
        // Not even SDL_SetError: with no memory for its message SDL recurses
        // into itself reporting that.
        return false;
    }
#endif
    set_hints();
    if (!start_video_driver()) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        // X itself holds the pointer for the window from a press to the
        // last release. SDL's own capture on top would grab and ungrab for
        // every click, two round trips each behind all the input queued.
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
        // SDL's software renderer, where it is used, draws into the window's
        // pixels; on X11 those go to the server by shared memory, not through
        // a GL texture, which would load the whole GL driver for nothing. (On
        // Wayland SDL has no window pixels but a GL texture's.)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
#if defined(__unix__)
    if (driver != nullptr && std::strcmp(driver, "wayland") == 0) {
        quiet_wayland_log();
    }
#endif
    trace_phase("video");
    shut_down = false;
    return true;
}

const char* sdl_video_refusal()
{
    return x11_refused;
}

bool sdl_video_running()
{
    return !shut_down && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void sdl_shutdown()
{
    if (shut_down) {
        return;
    }
    host_video_close();
    SDL_Quit();
    shut_down = true;
}
