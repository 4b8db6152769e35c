// Our stand-in for the console services: the keyboard (a queue of key codes
// the host fills, a test that never blocks and a read that waits), text
// written straight to the console and text written to standard output.
#include "platform/console.h"

#include <cstring>

#include "platform/console_queue.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/pump.h"

namespace {

// Room for a long burst of typing; beyond it keys are dropped, as a full
// keyboard buffer drops them.
constexpr int KEY_QUEUE_SIZE = 4096;

uint8_t keys[KEY_QUEUE_SIZE];
int key_head = 0, key_count = 0;

} // namespace

void post_key(uint8_t code)
{
    if (key_count == KEY_QUEUE_SIZE) {
        return;
    }
    keys[(key_head + key_count) % KEY_QUEUE_SIZE] = code;
    key_count++;
}

bool key_queued()
{
    return key_count > 0;
}

int16_t key_waiting()
{
    pump_input();
    return key_count > 0 ? 1 : 0;
}

int16_t key_read()
{
    pump_until_key();
    uint8_t code = keys[key_head];
    key_head = (key_head + 1) % KEY_QUEUE_SIZE;
    key_count--;
    return code;
}

void console_write(const char* text)
{
    console_write_bytes(text, std::strlen(text));
}

void console_write_bytes(const char* bytes, size_t count)
{
    host_console_write(bytes, count);
}

void output_write(const char* text)
{
    host_stdout_write(text, std::strlen(text));
}

void console_reset()
{
    key_head = 0;
    key_count = 0;
}
