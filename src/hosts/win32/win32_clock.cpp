// The calendar clock for the Windows host: whole seconds since 1970 from the
// system time, and the time left until that count next changes. Both read
// the same clock, so a wait timed by one wakes to a second the other has
// already turned.
#include "hosts/win32/win32_clock.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/host.h"

namespace {

// FILETIME counts 100-nanosecond ticks from 1601.
constexpr uint64_t TICKS_PER_SECOND = 10000000ULL;
constexpr uint64_t TICKS_PER_MILLI = 10000ULL;
constexpr uint64_t SECONDS_1601_TO_1970 = 11644473600ULL;

uint64_t ticks_now()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

} // namespace

int64_t host_clock_seconds()
{
    return static_cast<int64_t>(ticks_now() / TICKS_PER_SECOND - SECONDS_1601_TO_1970);
}

uint32_t milliseconds_to_next_second()
{
    uint64_t left = TICKS_PER_SECOND - ticks_now() % TICKS_PER_SECOND; // 1 tick .. 1 s
    // Rounded up, plus one, so we wake just after the second has turned
    // rather than just before it.
    return static_cast<uint32_t>((left + TICKS_PER_MILLI - 1) / TICKS_PER_MILLI + 1);
}
