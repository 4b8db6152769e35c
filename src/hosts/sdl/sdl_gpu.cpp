// Whether the SDL host's window is on X11 with no GPU to draw with (see
// sdl_gpu.h).
#include "hosts/sdl/sdl_gpu.h"

#include <SDL.h>

#include <cstring>
#if defined(__linux__)
#include <dirent.h>
#endif

bool gpu_missing_on_x11()
{
#if defined(__linux__)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0 || SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) {
        return false;
    }
    DIR* nodes = opendir("/dev/dri");
    if (nodes == nullptr) {
        return true;
    }
    bool render_node = false;
    while (dirent* entry = readdir(nodes)) {
        render_node = render_node || std::strncmp(entry->d_name, "renderD", 7) == 0;
    }
    closedir(nodes);
    return !render_node;
#else
    return false;
#endif
}
