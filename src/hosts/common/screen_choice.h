// Which of the two screens a host offers, and how it shows the shorter one:
// the 640 x 480 screen by default; the 640 x 350 one (with its 30 x 20
// default board) when the player asks for it, shown tall to the 4:3 shape a
// monitor of the time gave it, or with square pixels on request. Shared by
// the hosts, each of which reads the choice its own way (the environment,
// the page's address).
#pragma once

#include <string>

#include "hosts/common/window_layout.h"
#include "platform/host.h"

struct screen_setting { host_adapter adapter; row_shape shape; };

// The screen a choice names, matched without regard to case: "ega" the
// 640 x 350 screen shown tall, "ega-square" the same screen with square
// pixels, "vga" or no choice (null or empty) the 640 x 480 one. Anything else
// gives the default and sets *warning to a one-line message, naming where the
// choice came from, quoting at most the first few dozen bytes of it with
// anything unprintable escaped, and listing the accepted values. *warning is
// emptied otherwise.
screen_setting screen_choice(const char* value, const char* where, std::string* warning);

// The screen a host opens: the one the choice names, read as above (any
// warning written to the console), with the heights of its frame and of
// the picture it shows (480 for the tall 350-row frame).
struct screen_opened { host_adapter adapter; row_shape shape; int16_t frame_height, picture_height; };
screen_opened open_screen(const char* value, const char* where);
