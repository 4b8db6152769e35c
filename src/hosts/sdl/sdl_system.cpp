// Starting and stopping SDL. Only the video subsystem is ever started: the
// joystick and game controller subsystems would make SDL's event wait poll
// every millisecond, and an idle game must cost no CPU.
#include "hosts/sdl/sdl_system.h"

#include <SDL.h>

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

// Why the X display is not tried at all (its authority file could block
// the connection), or nullptr.
const char* x11_refused = nullptr;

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
}

// Starts SDL's video on the driver SDL_VIDEODRIVER names, or on SDL's own
// choice. Files the environment names are read only if they cannot hang the
// start: with an X authority file Xlib would block on, X11 is not tried (nor
// with a negative screen number, which gets past Xlib's check and has SDL
// read outside the screens); a compose table that is no regular file is
// left unread.
bool start_video_driver()
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool any = asked == nullptr || *asked == '\0';
    unset_unless_regular("XCOMPOSEFILE");
    if (any || SDL_strcasecmp(asked, "x11") == 0) {
        x11_refused = x_authority_refusal();
        if (x11_refused != nullptr || x_display_screen(std::getenv("DISPLAY")) < 0) {
            if (!any) {
                return false;
            }
            // The drivers of a real display but X11.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,kmsdrm,cocoa");
        }
    }
    quiet_standard_error();
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    restore_standard_error();
    return started;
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
        // SDL's software renderer draws into the window's pixels, which go
        // to the server by shared memory, not through a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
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
