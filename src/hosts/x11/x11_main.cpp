// The program's entry point in the X11 host: the ending signals caught
// before anything else can block, the trace opened, then the game's entry
// routine; however the program ends (returning from it or through
// host_exit), the window and the connection are closed once.
#include <cstdlib>

#include "app/app.h"
#include "hosts/posix/posix_signals.h"
#include "hosts/posix/posix_streams.h"
#include "hosts/posix/posix_trace.h"
#include "hosts/x11/x11_host.h"
#include "platform/host.h"

void host_exit(int status)
{
    x11_shutdown();
    std::exit(status);
}

int main(int argc, char** argv)
{
    standard_streams_fill();
    catch_ending_signals();
    trace_open();
    trace_phase("main");
    int status = minehunt_main(argc, argv);
    x11_shutdown();
    return status;
}
