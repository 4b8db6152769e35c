// The program's entry point in the SDL host: the ending signals caught
// before anything else can block, the trace opened, then the game's entry
// routine; however the program ends (returning from it or through
// host_exit), SDL is shut down once before the process ends.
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
    catch_ending_signals();
    trace_open();
    trace_phase("main");
    SDL_SetMainReady();
    int status = minehunt_main(argc, argv);
    sdl_shutdown();
    return status;
}
