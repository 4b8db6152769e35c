// The program's entry point in the web host: listens to the page's input,
// hands control to the game's entry routine and, however the program ends
// (returning from it or exiting early through host_exit), stops listening
// and ends the program at once; the page hears the status through onExit.
#include <emscripten/emscripten.h>

#include "app/app.h"
#include "hosts/web/web_events.h"
#include "platform/host.h"
#include "platform/process.h"

void host_exit(int status)
{
    web_input_stop();
    // Unwinds out of the program without running any more of it, even from
    // inside a wait the page has resumed, and tells the page the status.
    emscripten_force_exit(status);
}

int main(int argc, char** argv)
{
    standard_streams_fill();
    web_input_start();
    host_exit(minehunt_main(argc, argv));
}
