// The program's entry point in the window host: hands control to the game's
// entry routine and, however the program ends (returning from it or exiting
// early through host_exit), shuts SDL down once before the process ends.
// SIGTERM, SIGINT and SIGHUP end it the same way, with status 0.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>

#include "app/app.h"
#include "hosts/sdl/sdl_signals.h"
#include "hosts/sdl/sdl_system.h"
#include "hosts/sdl/sdl_trace.h"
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
    trace_open();
    trace_phase("main");
    catch_ending_signals();
    SDL_SetMainReady();
    int status = minehunt_main(argc, argv);
    sdl_shutdown();
    return status;
}
