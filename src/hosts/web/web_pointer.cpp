// Whether the web host has a pointing device for the game: a mouse, a
// touchpad or a pen, which can aim at a 15-pixel square and has the right
// button the game needs. A touch screen alone has neither, and then the
// program finds no mouse driver.
#include <emscripten/emscripten.h>

#include "platform/host.h"

// 1 when the browser reports a fine pointer among its pointing devices, or
// cannot say (no media queries at all).
EM_JS(int, web_fine_pointer, (), {
    if (typeof matchMedia != 'function') return 1;
    return matchMedia('(any-pointer: fine)').matches ? 1 : 0;
});

bool host_pointer_present()
{
    return web_fine_pointer() != 0;
}
