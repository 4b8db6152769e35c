// What the X server's scaling costs by itself: a 640 x 480 pixmap scaled
// into a window through RENDER with a nearest filter, as the window host
// does, for the flood's 450 x 420 box at scales 1 to 4, each timed to the
// server's answer (XSync), best of 7. Beside it a plain copy of as many
// window pixels. Run under the X server to be measured.
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <time.h>

#include <algorithm>
#include <cstdio>

namespace {

double now_ms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xrender_scale: cannot open the display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 2560, 1920, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    XRenderPictFormat* format = XRenderFindVisualFormat(display, DefaultVisual(display, screen));
    Pixmap pixmap = XCreatePixmap(display, window, 640, 480, static_cast<unsigned>(DefaultDepth(display, screen)));
    Picture source = XRenderCreatePicture(display, pixmap, format, 0, nullptr);
    Picture target = XRenderCreatePicture(display, window, format, 0, nullptr);
    char nearest[] = FilterNearest;
    XRenderSetPictureFilter(display, source, nearest, nullptr, 0);
    for (int scale = 1; scale <= 4; ++scale) {
        XFixed step = XDoubleToFixed(1.0 / scale);
        XTransform transform{{{step, 0, 0}, {0, step, 0}, {0, 0, XDoubleToFixed(1.0)}}};
        XRenderSetPictureTransform(display, source, &transform);
        unsigned w = 450u * static_cast<unsigned>(scale), h = 420u * static_cast<unsigned>(scale);
        double scaled = 1e9, copied = 1e9;
        for (int round = 0; round < 7; ++round) {
            double begin = now_ms();
            XRenderComposite(display, PictOpSrc, source, None, target, 100 * scale, 30 * scale, 0, 0, 100 * scale,
                             30 * scale, w, h);
            XSync(display, False);
            scaled = std::min(scaled, now_ms() - begin);
            begin = now_ms();
            XCopyArea(display, window, window, DefaultGC(display, screen), 0, 0, w, h, 1, 1);
            XSync(display, False);
            copied = std::min(copied, now_ms() - begin);
        }
        std::printf("scale %d: %u x %u window pixels: scaled from the pixmap %.2f ms, copied %.2f ms\n", scale, w, h,
                    scaled, copied);
    }
    XCloseDisplay(display);
    return 0;
}
