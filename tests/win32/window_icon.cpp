// The window's icon through Xlib: the _NET_WM_ICON property is a list of
// icons, each its width, its height and then its pixels.
#include "window_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

std::vector<unsigned long> window_icon(const std::string& display, const std::string& window, unsigned long side)
{
    std::vector<unsigned long> pixels;
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return pixels;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(connection, std::stoul(window), XInternAtom(connection, "_NET_WM_ICON", False), 0, 1 << 20,
                           False, XA_CARDINAL, &type, &format, &count, &left, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long at = 0; at + 2 <= count;) {
            unsigned long w = items[at], h = items[at + 1];
            if (w == 0 || h == 0 || at + 2 + w * h > count) {
                break;
            }
            if (w == side && h == side) {
                pixels.assign(items + at + 2, items + at + 2 + w * h);
                break;
            }
            at += 2 + w * h;
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    XCloseDisplay(connection);
    return pixels;
}
