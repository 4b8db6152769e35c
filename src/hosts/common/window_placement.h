// Where a desktop host opens its window: on one monitor, inside the part of
// the desktop's work area (the screen less its panels and docks) that lies
// on that monitor, at the largest whole scale whose window fits there with
// the window manager's frame round it, centred. The X11, SDL and Windows
// hosts all place their window by this rule, each from what its system
// reports; standard C++ only.
#pragma once

#include <cstdint>
#include <vector>

// A rectangle of the desktop, in its pixels: the top left corner and the size.
struct screen_rect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// How far the window manager's frame reaches out from the client area on
// each side (the title bar above, the borders on the others).
struct frame_extents {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};

struct window_placement {
    int32_t scale = 1;
    screen_rect client; // the client area: the picture at that scale, where it goes on the desktop
    screen_rect outer;  // the window with its frame round the client area
};

// The monitor a window opens on: the first listed that has an area (the
// system's primary one: Xinerama and RandR list it first, SDL numbers it 0),
// else the whole screen.
screen_rect opening_monitor(const std::vector<screen_rect>& monitors, const screen_rect& screen);

// The monitor a window lies on: the one holding most of it, the first of
// those in a tie; for a window on none, the one nearest to its centre; the
// whole screen when none is listed. Fullscreen without a window manager
// covers it.
screen_rect monitor_holding(const std::vector<screen_rect>& monitors, const screen_rect& screen,
                            const screen_rect& window);

// Where a window may go on that monitor: the work area's part on it. A work
// area that is empty or lies wholly off the monitor is not believed, and
// the monitor is used whole; one that reaches beyond the monitor (a single
// work area for all monitors, or one of absurd size) is cut to it.
screen_rect usable_area(const screen_rect& monitor, const screen_rect& work_area);

// The window for a picture_w x picture_h picture on that monitor: the
// largest whole scale (at least 1) whose client area, with the frame round
// it, fits the usable area, the framed window centred there (at its top
// left corner when even scale 1 is too big, so the title bar stays on the
// screen). Frame extents below 0 count as 0.
window_placement place_window(const screen_rect& monitor, const screen_rect& work_area, frame_extents frame,
                              int16_t picture_w, int16_t picture_h);
