// Whether the web host has a pointing device for the game: a mouse, a
// touchpad, a pen, or a touch screen, whose finger the host turns into the
// pointer and both buttons (web_touch.h). With none of them the program finds
// no mouse driver.
#include <emscripten/emscripten.h>

#include "platform/host.h"

// 1 when the browser reports any pointing device, fine or coarse, or a
// touch screen, or cannot say (no media queries at all).
EM_JS(int, web_any_pointer, (), {
    if (typeof matchMedia != 'function') return 1;
    if (matchMedia('(any-pointer: fine)').matches || matchMedia('(any-pointer: coarse)').matches) return 1;
    return navigator.maxTouchPoints > 0 ? 1 : 0;
});

bool host_pointer_present()
{
    return web_any_pointer() != 0;
}
