// A window's pixels and geometry read straight from the X server through
// Xlib: XGetImage for the pixels, turned into 0xRRGGBB by the masks of the
// window's visual (and for a DirectColor visual, as SDL picks on Xvfb,
// through the window's colour map), and XGetWindowAttributes with
// XTranslateCoordinates for where the window lies on the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/frame_reading.h"

struct _XImage;
struct _XDisplay;

struct window_geometry {
    int x = 0, y = 0, width = 0, height = 0; // x and y on the root window
    bool viewable = false;
};

// How a pixel value becomes a colour: each channel's bits picked by its
// mask, and each value of a channel shown at an 8-bit intensity.
struct pixel_colours {
    struct channel {
        unsigned long mask = 0;
        int shift = 0;
        std::vector<uint8_t> intensity; // by the channel's value
    };
    channel red, green, blue;

    uint32_t rgb(unsigned long pixel) const;
};

// The colours of a TrueColor visual with these masks: each channel's values
// stretched evenly to 0..255 (and, in a channel of fewer than 8 bits, to
// the nearest of the palette's four levels 0x00, 0x55, 0xAA and 0xFF). False, with the reason in why, for masks that
// are empty or not one run of bits.
bool true_colours(unsigned long red_mask, unsigned long green_mask, unsigned long blue_mask, pixel_colours& colours,
                  std::string& why);

// The colours of a ZPixmap image, pixel by pixel.
void rgb_from_image(_XImage* image, const pixel_colours& colours, rgb_image& rgb);

// The whole window's pixels. False, with the reason in why, when the server
// refuses (a window not viewable, say) or the visual is neither TrueColor
// nor DirectColor.
bool capture_window(_XDisplay* display, unsigned long window, rgb_image& rgb, std::string& why);

// Where the window is and how big; all zero and not viewable when the
// server knows no such window (or there is no connection).
window_geometry geometry_of(_XDisplay* display, unsigned long window);

// The window with the window manager's frame round it: its ancestor that
// is a child of the root window (the window itself with no manager).
window_geometry frame_geometry_of(_XDisplay* display, unsigned long window);

// The first desktop's work area as the window manager publishes it
// (_NET_WORKAREA), or none where nothing publishes one.
std::optional<window_geometry> work_area_of(_XDisplay* display);
