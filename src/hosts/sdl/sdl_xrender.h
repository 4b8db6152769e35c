// The window host's present path on an X server with the RENDER extension:
// the 640-pixel-wide frame lives in a server-side pixmap of its own size,
// only the boxes that changed are sent to it, and the server scales it into
// the window with nearest-neighbour pixels. Where X11 or RENDER is missing
// every call says so and the host draws through SDL's window surface.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/host.h"

// Where the frame goes in the window: each frame pixel a scale x scale
// block, its top left corner at (offset_x, offset_y), in a window of
// area_w x area_h.
struct xrender_layout {
    int scale;
    int offset_x, offset_y;
    int area_w, area_h;
};

// Sets the path up for this hidden window and a frame of frame_w x frame_h:
// the pixmap, the pictures, the upload buffer. False (and nothing kept)
// when the window is not on X11 or the server or its visual does not suit.
bool xrender_open(SDL_Window* window, int frame_w, int frame_h);

// Frees everything xrender_open made. Harmless when it made nothing.
void xrender_close();

// True while xrender_open's path is in use.
bool xrender_active();

// Sends the changed boxes of frame (or all of it when whole) to the pixmap.
void xrender_upload(const host_frame& frame, bool whole);

// Scales these boxes of the pixmap (frame pixels) into the window; with
// boxes null, all of it and the black borders around it. What is queued
// goes to the server with xrender_flush.
void xrender_composite(const xrender_layout& layout, const host_box* boxes, int count);

// Hands everything queued to the server.
void xrender_flush();

// Waits until the server has done everything sent, then drops the exposures
// of the window it reported until then: what they asked for is drawn.
void xrender_drop_answered_exposures(SDL_Window* window);
