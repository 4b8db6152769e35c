// The calendar clock for the web host: whole seconds since 1970 from the
// browser's clock.
#include <emscripten/emscripten.h>

#include <cstdint>

#include "platform/host.h"

EM_JS(double, web_clock_now, (), {
    return Math.floor(Date.now() / 1000);
});

int64_t host_clock_seconds()
{
    return static_cast<int64_t>(web_clock_now());
}
