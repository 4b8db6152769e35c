// The memory service: one zero-filled block, or nullptr when there is none.
#pragma once

#include <cstddef>

void* memory_allocate_zeroed(size_t count, size_t size);

// Makes the next allocation fail, to show how the program copes (tests).
void memory_fail_next_allocation();

// Back to allocating as usual (for tests).
void memory_reset();
