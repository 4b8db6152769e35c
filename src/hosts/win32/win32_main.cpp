// The program's entry point in the Windows host: hands control to the game's
// entry routine and, however the program ends (returning from it or exiting
// early through host_exit), closes the window and shows any text that found
// no console before the process ends with the game's status.
#include <cstdlib>

#include "app/app.h"
#include "hosts/win32/win32_text.h"
#include "platform/host.h"

void host_exit(int status)
{
    host_video_close();
    show_held_text(status);
    std::exit(status);
}

int main(int argc, char** argv)
{
    int status = minehunt_main(argc, argv);
    host_video_close();
    show_held_text(status);
    return status;
}
