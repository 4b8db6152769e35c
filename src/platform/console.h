// Our stand-in for the console services: the key test and key read, the
// direct console output and standard output.
#pragma once

#include <cstddef>
#include <cstdint>

// Non-zero when a key code is waiting; never blocks.
int16_t key_waiting();

// The next key code 0..255, without echo; blocks until there is one. A key
// with two codes gives 0 first and its second code on the next read.
int16_t key_read();

// Text written straight to the console, byte for byte.
void console_write(const char* text);
void console_write_bytes(const char* bytes, size_t count);

// Text written to standard output.
void output_write(const char* text);

// Empties the key queue (for tests).
void console_reset();
