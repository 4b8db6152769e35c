// The graphics surface the game draws on: the graphics library's own names
// and constants (our stand-in for it lives in the platform layer).
#pragma once

#include "platform/graphics.h"
