// What a host calls to hand input to the platform layer, in arrival order.
// Pointer events queue up for the mouse driver, keys for the console; the
// frame is asked for again when the host's window needs repainting.
#pragma once

#include <cstdint>

// The pointer moved to (x, y), in framebuffer pixels; may lie off the screen.
void post_pointer_motion(int16_t x, int16_t y);

// A button went down or up. 0 left, 1 right, 2 middle, further ones after.
void post_button(int16_t button, bool down);

// One key code 0..255 for the console; an extended key posts 0 and then its
// second code.
void post_key(uint8_t code);

// The host lost what it showed (exposed, resized): the next present covers
// the whole frame.
void post_repaint();

// Whether the driver's arrow is painted over the frames the host is shown;
// it is until the host says otherwise. A host whose player points with a
// finger leaves it out (the finger is the pointer, and the arrow would rest
// over the square it lifted from). The driver and the program see no
// difference: the pointer is still shown and hidden as they ask.
void post_arrow_shown(bool shown);

// True while the mouse driver's queue has less room than one whole host
// event: a move and a button change. A host asks before taking each event
// from its own queue and, while this is true, takes none: the event stays
// where it waits (the window system's queue) until a later poll. It never
// hands over part of an event or puts one back, and so a storm of clicks
// loses none.
bool input_full();
