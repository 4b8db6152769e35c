// The calendar clock, in whole seconds since the start of 1970.
#pragma once

#include <cstdint>

int64_t clock_seconds();
