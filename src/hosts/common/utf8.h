// Reading the UTF-8 text a system hands a host (SDL's text events, the
// page's key values), a character at a time. Standard C++ only.
#pragma once

#include <cstdint>

// The code point of the character text starts with, and in *length the
// bytes it takes. -1 for what is no character: the end of the string
// (*length 0), a stray byte or a sequence cut short (*length the bytes to
// pass over: the lead byte and the continuation bytes that followed it).
int32_t utf8_next(const char* text, int* length);
