// The calendar clock comes from the host, so a test host can drive it.
#include "platform/clock.h"

#include "platform/host.h"

int64_t clock_seconds()
{
    return host_clock_seconds();
}
