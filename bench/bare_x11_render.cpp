// The least an X11 program does to show a picture the way minehunt's X11
// host does: one connection, a window of 640 x 480 times the scale given
// (1 unless given), a 640 x 480 pixmap whose pixels are shared memory it
// writes (MIT-SHM), filled once, and on each expose that pixmap scaled into
// the window by RENDER with the nearest filter; then it waits for the end.
// Its start-up time and memory are the floor under the host's.
//   bare_x11_render [SCALE]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    int scale = argc > 1 ? std::atoi(argv[1]) : 1;
    if (scale < 1) {
        scale = 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bare_x11_render: cannot open the display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    int event_base = 0, error_base = 0;
    XRenderPictFormat* format = XRenderFindVisualFormat(display, DefaultVisual(display, screen));
    if (!XShmQueryExtension(display) || !XRenderQueryExtension(display, &event_base, &error_base) ||
        format == nullptr || DefaultDepth(display, screen) < 24) {
        std::fprintf(stderr, "bare_x11_render: the server lacks MIT-SHM, RENDER or a 24-bit visual\n");
        return 1;
    }
    const unsigned width = 640, height = 480;
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask;
    Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, width * static_cast<unsigned>(scale),
                                  height * static_cast<unsigned>(scale), 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWEventMask, &attributes);
    long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XStoreName(display, window, "bare window");

    XShmSegmentInfo segment{};
    segment.shmid = shmget(IPC_PRIVATE, width * height * 4, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        return 1;
    }
    segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(display, &segment);
    Pixmap pixmap = XShmCreatePixmap(display, window, segment.shmaddr, &segment, width, height,
                                     static_cast<unsigned>(DefaultDepth(display, screen)));
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);

    // Three colours in stripes, as a board shows.
    const uint32_t stripes[3] = {0xAAAAAA, 0xFFFFFF, 0x555555};
    auto* pixels = reinterpret_cast<uint32_t*>(segment.shmaddr);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            pixels[y * width + x] = stripes[(x / 15) % 3];
        }
    }

    Picture source = XRenderCreatePicture(display, pixmap, format, 0, nullptr);
    Picture target = XRenderCreatePicture(display, window, format, 0, nullptr);
    char nearest[] = FilterNearest;
    XRenderSetPictureFilter(display, source, nearest, nullptr, 0);
    XFixed step = XDoubleToFixed(1.0 / scale);
    XTransform transform{{{step, 0, 0}, {0, step, 0}, {0, 0, XDoubleToFixed(1.0)}}};
    XRenderSetPictureTransform(display, source, &transform);

    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            XRenderComposite(display, PictOpSrc, source, None, target, 0, 0, 0, 0, 0, 0,
                             width * static_cast<unsigned>(scale), height * static_cast<unsigned>(scale));
            XFlush(display);
        }
    }
}
