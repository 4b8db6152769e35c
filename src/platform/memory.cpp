// The memory service. The game makes one allocation in its whole run; a
// test can make it fail to show the out-of-memory path.
#include "platform/memory.h"

#include <cstdlib>

static bool fail_next = false;

void* memory_allocate_zeroed(size_t count, size_t size)
{
    if (fail_next) {
        fail_next = false;
        return nullptr;
    }
    return std::calloc(count, size);
}

void memory_fail_next_allocation()
{
    fail_next = true;
}

void memory_reset()
{
    fail_next = false;
}
