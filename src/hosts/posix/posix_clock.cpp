// The calendar clock for the desktop hosts: whole seconds since 1970 from
// the system's clock, and the time left until that count next changes.
#include "hosts/posix/posix_clock.h"

#include <ctime>

#include "platform/host.h"

// Read from the same clock the wait is measured on. time() may read a
// coarser clock that turns a few milliseconds later, so the game would wake
// just after the second turned, still see the old one, and show its time a
// second late while idle.
int64_t host_clock_seconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return static_cast<int64_t>(std::time(nullptr));
    }
    return static_cast<int64_t>(now.tv_sec);
}

int32_t milliseconds_to_next_second()
{
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return 1000;
    }
    constexpr long NANOS_PER_SECOND = 1000000000L;
    constexpr long NANOS_PER_MILLI = 1000000L;
    long left = NANOS_PER_SECOND - now.tv_nsec; // 1 ns .. 1 s
    // Rounded up, plus one, so we wake just after the second has turned
    // rather than just before it.
    return static_cast<int32_t>((left + NANOS_PER_MILLI - 1) / NANOS_PER_MILLI + 1);
}
