// The least an X11 program does to show anything: one connection, a window
// of 640 x 480 times the scale given (1 unless given), and on each expose
// three colours filled in stripes by the server (no pixels of its own);
// then it waits for the end. Its start-up time and memory are the floor
// under any X11 program's.
//   bare_x11_fill [SCALE]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A colour's pixel value in a TrueColor visual, from its masks.
unsigned long pixel_of(const Visual* visual, unsigned rgb)
{
    auto channel = [](unsigned value, unsigned long mask) {
        unsigned long shifted = value;
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        while (mask != 0 && mask < 0xFF) { // fewer than 8 bits: keep the high ones
            shifted >>= 1;
            mask = (mask << 1) | 1;
        }
        return (shifted & 0xFF) << shift;
    };
    return channel((rgb >> 16) & 0xFF, visual->red_mask) | channel((rgb >> 8) & 0xFF, visual->green_mask) |
           channel(rgb & 0xFF, visual->blue_mask);
}

} // namespace

int main(int argc, char** argv)
{
    int scale = argc > 1 ? std::atoi(argv[1]) : 1;
    if (scale < 1) {
        scale = 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bare_x11_fill: cannot open the display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    unsigned width = 640u * static_cast<unsigned>(scale), height = 480u * static_cast<unsigned>(scale);
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask;
    Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, CopyFromParent,
                                  InputOutput, CopyFromParent, CWEventMask, &attributes);
    long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XStoreName(display, window, "bare window");
    GC gc = XCreateGC(display, window, 0, nullptr);
    const unsigned stripes[3] = {0xAAAAAA, 0xFFFFFF, 0x555555};
    unsigned long pixels[3];
    for (int i = 0; i < 3; ++i) {
        pixels[i] = pixel_of(DefaultVisual(display, screen), stripes[i]);
    }
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            unsigned stripe = 15u * static_cast<unsigned>(scale);
            for (unsigned x = 0, i = 0; x < width; x += stripe, ++i) {
                XSetForeground(display, gc, pixels[i % 3]);
                XFillRectangle(display, window, gc, static_cast<int>(x), 0, stripe, height);
            }
            XFlush(display);
        }
    }
}
