// The pointer's buttons read from the X server on a connection of our own:
// the game's window sends its button events there instead of to SDL, so a
// storm of clicks waits in the server, losing nothing, while the mouse
// driver is full, rather than overflowing SDL's queue of 65,535 events.
// Only where X11 is built in (MINEHUNT_X11); elsewhere SDL's events serve.
#pragma once

#ifdef MINEHUNT_X11
#include <X11/Xlib.h>

// Takes the pointer of SDL's window over onto our connection, once per
// window; false (SDL keeps the pointer) when that cannot be done.
bool x11_pointer_attach(Display* sdl_display, Window window);

// Hands one pointer event over, reading the connection only when told to
// and nothing is queued; false when there was none.
bool x11_pointer_take_one(bool read_connection);

// Whether pointer events are waiting already (sends anything unsent, too).
bool x11_pointer_pending();

// The connection's descriptor for the wait, -1 when not attached.
int x11_pointer_fd();
#endif
