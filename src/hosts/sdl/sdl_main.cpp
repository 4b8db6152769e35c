// The program's entry point in the SDL host: the ending signals caught
// before anything else can block, the trace opened, then the game's entry
// routine; however the program ends (returning from it or through
// host_exit), SDL is shut down once before the process ends.
//
// The SDL host is SDL calls and little else, for Wayland sessions and
// macOS (on X11 players get the X11 host). What it cannot promise under
// SDL: on Wayland a backlog of input sent faster than the game reads it
// ends the game as a lost display once the compositor finds the client a
// few hundred kilobytes behind (sdl_events.cpp); and without a GPU, SDL's
// only way onto a Wayland surface is Mesa's software GL, some 100 MB of
// libraries resident.
//
// An ending signal ends the process from its handler, with status 0 and
// SDL left as it is: SDL 2.26 goes back to its wait after a signal until an
// event or the timeout comes, and a draw or SDL's closing wait on the
// display behind whatever it still has to send (seconds behind a backlog
// of moves). The window system lets go of a client that is gone.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>
#include <unistd.h>

#include "app/app.h"
#include "hosts/posix/posix_exit.h"
#include "hosts/posix/posix_signals.h"
#include "hosts/posix/posix_streams.h"
#include "hosts/posix/posix_trace.h"
#include "hosts/sdl/sdl_system.h"
#include "platform/host.h"

namespace {

// The game's own ending once it is on its way (-1 before), and whether SDL
// is being closed for it.
int ending_status = -1;
bool closing_sdl = false;

// A library that ends the process itself is telling of a lost display: on
// X11, Xlib's handler for a broken connection (SDL sets none of its own)
// prints its line and calls exit(1), the usage status. The game ends only
// through host_exit or by returning from main, so any other exit is that
// one, and it ends with the lost display's status and message. While SDL
// closes after the game has ended, the game's ending stands whatever the
// libraries beneath run into (now and then an X error about a window SDL
// has just destroyed), and what they would say is kept off standard error.
void end_unless_ours()
{
    if (closing_sdl) {
        _exit(ending_status);
    }
    if (ending_status < 0) {
        end_display_lost();
    }
}

void close_sdl_for(int status)
{
    ending_status = status;
    closing_sdl = true;
    quiet_standard_error();
    sdl_shutdown();
    restore_standard_error();
    closing_sdl = false;
}

} // namespace

void host_exit(int status)
{
    close_sdl_for(status);
    std::exit(status);
}

int main(int argc, char** argv)
{
    standard_streams_fill();
    catch_ending_signals(signal_ending::at_once);
    trace_open();
    trace_phase("main");
    SDL_SetMainReady();
    std::atexit(end_unless_ours);
    int status = minehunt_main(argc, argv);
    close_sdl_for(status);
    return status;
}
