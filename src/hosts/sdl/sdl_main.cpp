// The program's entry point in the SDL host: the ending signals caught
// before anything else can block, the trace opened, then the game's entry
// routine; however the program ends (returning from it or through
// host_exit), SDL is shut down once before the process ends.
//
// An ending signal ends the process from its handler, with status 0 and
// SDL left as it is: SDL 2.26 goes back to its wait after a signal until an
// event or the timeout comes, and a draw or SDL's closing wait on the
// display behind whatever it still has to send (seconds behind a backlog
// of moves). The window system lets go of a client that is gone.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>

#include "app/app.h"
#include "hosts/posix/posix_signals.h"
#include "hosts/posix/posix_trace.h"
#include "hosts/sdl/sdl_system.h"
#include "platform/host.h"
#include "platform/process.h"

void host_exit(int status)
{
    sdl_shutdown();
    std::exit(status);
}

int main(int argc, char** argv)
{
    standard_streams_fill();
    catch_ending_signals(signal_ending::at_once);
    trace_open();
    trace_phase("main");
    SDL_SetMainReady();
    int status = minehunt_main(argc, argv);
    sdl_shutdown();
    return status;
}
