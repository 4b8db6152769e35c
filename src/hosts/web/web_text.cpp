// The two text channels of the web host: the bytes of each write are handed
// to the page as they are, named by their channel; the page shows both in
// one block, in the order they were written, as a terminal shows them.
#include <emscripten/emscripten.h>

#include <cstddef>

#include "platform/host.h"

EM_JS(void, web_text_write, (int to_output, const char* bytes, size_t count), {
    if (Module.writeText) Module.writeText(HEAPU8.slice(bytes, bytes + count), to_output ? 'output' : 'console');
});

void host_console_write(const char* bytes, size_t count)
{
    web_text_write(0, bytes, count);
}

void host_stdout_write(const char* bytes, size_t count)
{
    web_text_write(1, bytes, count);
}
