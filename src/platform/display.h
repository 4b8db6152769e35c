// Showing the picture: the frame as last presented (the framebuffer with the
// driver's pointer painted over it) is kept here, brought up to date only
// where something changed, and handed to the host with the changed boxes.
#pragma once

#include <cstdint>

// Presents the frame when the framebuffer or the pointer changed since the
// last present; does nothing in text mode.
void display_present();

// True when a present now would show something new.
bool display_changed();

// The frame as shown: the framebuffer with the arrow over it while
// pointer_painted() holds; the framebuffer itself never holds the arrow.
void compose_frame(uint8_t* out);

// Forgets what was presented, so the next present covers the whole frame
// (a new graphics mode, and tests).
void display_reset();
