// Our table from SDL's scancodes (the USB keyboard usage numbers) to the
// codes a PC keyboard read hands a program: a plain character code for keys
// such as Escape, or an extended key's scan code that follows a 0.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "hosts/common/pc_key.h"

pc_key pc_key_for(SDL_Scancode scancode);
