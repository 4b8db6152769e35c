// Which of the two screens a host offers: the 640 x 480 one by default, or
// the 640 x 350 one (with its 30 x 20 default board) when the player asks
// for it. Shared by the hosts, each of which reads the choice its own way
// (the environment, the page's address).
#pragma once

#include <string>

#include "platform/host.h"

// The adapter a choice names: "ega" the 640 x 350 screen, "vga" or no
// choice (null or empty) the 640 x 480 one. Anything else gives the default
// and sets *warning to a one-line message naming the accepted values.
host_adapter screen_choice(const char* value, const char* where, std::string* warning);
