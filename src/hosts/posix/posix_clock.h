// The calendar clock as a desktop host needs it for waiting: how long until
// the clock's next whole second, so a wait never sleeps past a change the
// game would show (its timer counts calendar seconds).
#pragma once

#include <cstdint>

// Milliseconds from now until just after the next whole second of the
// calendar clock: 1 to 1001.
int32_t milliseconds_to_next_second();
