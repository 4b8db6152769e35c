// The program's entry point in the web host: listens to the page's input,
// hands control to the game's entry routine and, however the program ends
// (returning from it or exiting early through host_exit), stops listening
// and ends the program at once; the page hears the status through onExit.
#include <emscripten/emscripten.h>

#include "app/app.h"
#include "hosts/web/web_events.h"
#include "platform/host.h"

// Tells the page the status, then waits for ever: the program's stack is
// put aside as at every wait (Asyncify) and never taken up again, so the
// program ends where it stands without anything thrown through the page's
// code (a throw out of a resumed wait reaches the page as an unhandled
// rejection, which a browser may report as an error).
EM_ASYNC_JS(void, web_end, (int status), {
    if (Module.onExit) Module.onExit(status);
    await new Promise(() => {});
});

void host_exit(int status)
{
    web_input_stop();
    web_end(status);
    __builtin_unreachable(); // the wait above never ends
}

int main(int argc, char** argv)
{
    web_input_start();
    host_exit(minehunt_main(argc, argv));
}
