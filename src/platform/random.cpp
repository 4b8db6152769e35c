// The pseudo-random generator: a 32-bit linear congruential generator whose
// bits 16 to 30 are the result, evenly spread over 0..32767 and fully
// reproducible from its 16-bit seed. Kept alone in this file so a test can
// link a generator of its own in its place.
#include "platform/random.h"

static uint32_t random_state = 1;

void random_seed(uint16_t seed)
{
    random_state = seed;
}

int16_t random_next()
{
    random_state = random_state * 1103515245u + 12345u;
    return static_cast<int16_t>((random_state >> 16) & 0x7FFF);
}
