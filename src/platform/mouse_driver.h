// Our stand-in for the mouse driver behind software interrupt 33h: one
// routine that takes a function number and inputs in AX, CX, DX and gives
// back AX, BX, CX, DX, as the driver's callers expect.
#pragma once

#include <cstdint>

struct mouse_registers {
    uint16_t ax, bx, cx, dx;
};

// Serves driver functions 0, 1, 2, 3, 7 and 8; others change nothing.
void mouse_driver(mouse_registers& regs);

// The driver's pointer: shown (hide depth 0), and painted over the frame
// the host sees, which it is while shown unless the host left the arrow out
// (post_arrow_shown).
bool pointer_visible();
bool pointer_painted();
int16_t pointer_x();
int16_t pointer_y();
int16_t pointer_hide_depth();

// What the host hands over from now until the next call arrived together:
// presses of different buttons in it, one right after the other, share one
// reading, and so do such releases.
void mouse_burst_begins();

// True while pointer events wait to be read.
bool mouse_events_queued();

// Applies every queued pointer event at once; used while nobody reads the
// mouse (waiting for a key) so stale clicks are not replayed later.
void mouse_settle();

// Back to the state before any reset (for tests).
void mouse_driver_reset();
