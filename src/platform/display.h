// The platform's side of showing the picture and gathering input: every
// service that reads input calls display_poll, which collects the host's
// events and presents the frame if it changed since the last present.
#pragma once

#include <cstdint>

void display_poll();

// The frame as shown: the framebuffer with the visible pointer painted over
// it (the framebuffer itself never holds the pointer).
void compose_frame(uint8_t* out);

// Forgets what was presented (for tests and for a new graphics mode).
void display_reset();
