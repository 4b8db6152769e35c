// The pseudo-random generator: values 0..32767, seeded with 16 bits.
#pragma once

#include <cstdint>

void random_seed(uint16_t seed);
int16_t random_next();
