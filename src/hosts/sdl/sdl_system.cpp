// Starting and stopping SDL. Only the video subsystem is ever started: the
// joystick and game controller subsystems would make SDL's event wait poll
// every millisecond, and an idle game must cost no CPU.
#include "hosts/sdl/sdl_system.h"

#include <SDL.h>
#ifdef MINEHUNT_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

#include <cstdarg>
#include <cstdlib>
#if defined(__unix__)
#include <dlfcn.h>
#include <sys/mman.h>
#endif

#include "hosts/sdl/sdl_trace.h"
#include "platform/host.h"

namespace {

bool hints_set = false;
bool shut_down = false;

#ifdef MINEHUNT_X11
XErrorHandler previous_x_error_handler = nullptr;

// SDL wakes its own event wait by sending an event to our window over a
// second X connection; at exit that event can reach the server after the
// window is gone. The server's complaint about it would end the program
// with status 1 through Xlib's default handler; it is harmless, so it is
// passed over. Every other X error goes where it went before.
int pass_over_late_wakeup(Display* display, XErrorEvent* error)
{
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) {
        return 0;
    }
    return previous_x_error_handler != nullptr ? previous_x_error_handler(display, error) : 0;
}
#endif

#if defined(__unix__)
extern "C" void discard_wayland_log(const char*, va_list) {}

// libwayland writes its complaints (no compositor, no runtime directory)
// straight to standard error, where the program's own messages must stand
// alone; SDL's failure, which follows, is what the program goes by. SDL
// loads the library itself when it tries Wayland; loading it first, here,
// lets its log go to a handler that drops it. Without the library there is
// nothing to quiet.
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
    // Kept loaded: the handler must stay in force, and SDL uses the same copy.
}
#endif

void set_hints()
{
    if (hints_set) {
        return;
    }
    // Present through the window surface; no OpenGL or other renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The click that brings the window to the front is a click in the game.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A button pressed in the window and released outside it is still seen:
    // X itself grabs the pointer for the window from a press to the last
    // release. SDL's own capture on top would grab and ungrab explicitly,
    // two round trips to the server for every click, each waiting behind
    // all the input queued before it: a storm of clicks would then stall
    // the game for seconds at a time. Other systems keep SDL's capture.
#ifdef MINEHUNT_X11
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
#else
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
#endif
    // The game keeps only printable ASCII from text input, which needs no
    // compose sequences; libX11 would otherwise parse the locale's whole
    // compose table (some 15 ms) when SDL opens its input method. A table
    // the user chose is still read.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    // SIGINT, SIGTERM and SIGHUP are ours (sdl_signals.cpp): as SDL_QUIT
    // they would queue behind every waiting input event, or be dropped with
    // SDL's queue full.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    // With no Wayland compositor to talk to, trying Wayland only makes its
    // library print a complaint on standard error, where the program's own
    // messages must stand alone. A choice made by the user still wins.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,offscreen");
    } else {
#if defined(__unix__)
        quiet_wayland_log();
#endif
    }
    hints_set = true;
}

#if defined(__unix__)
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

} // namespace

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
#ifdef MINEHUNT_X11
    // Installed before SDL starts: SDL keeps the handler it finds and puts
    // it back when it quits, so this one stays in force to the very end.
    if (previous_x_error_handler == nullptr) {
        previous_x_error_handler = XSetErrorHandler(pass_over_late_wakeup);
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    trace_phase("video");
    shut_down = false;
    return true;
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
