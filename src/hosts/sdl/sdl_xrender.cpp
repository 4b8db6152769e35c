// Presenting through the X server's RENDER extension: the frame is kept in
// a pixmap of the frame's own size, a present converts only the changed
// boxes to the window's 32-bit pixels (into memory shared with the server
// where it can, else sent), and the server scales them into the window,
// nearest neighbour. The cost on
// our side no longer grows with the window, and no window-sized surface is
// ever held in the process.
#include "hosts/sdl/sdl_xrender.h"

#include <algorithm>
#include <bit>

#include "hosts/sdl/sdl_convert.h"

#ifdef MINEHUNT_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

bool window_info(SDL_Window* window, Display*& display, Window& xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr && xwindow != 0;
}

} // namespace

void xrender_drop_answered_exposures(SDL_Window* window)
{
    Display* display = nullptr;
    Window xwindow = 0;
    if (!window_info(window, display, xwindow)) {
        return;
    }
    XSync(display, False);
    XEvent event;
    while (XCheckTypedWindowEvent(display, xwindow, Expose, &event)) {
    }
}

#else

void xrender_drop_answered_exposures(SDL_Window*) {}

#endif

#if defined(MINEHUNT_X11) && defined(MINEHUNT_XRENDER)
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace {

constexpr int MAX_FRAME_WIDTH = 640;
constexpr int MAX_FRAME_HEIGHT = 480;

// The frame in the window's pixel format, row by row, 640 pixels a row:
// what the next upload sends from. Kept here, not allocated, so nothing is
// ever allocated for it.
uint32_t upload_pixels[MAX_FRAME_WIDTH * MAX_FRAME_HEIGHT];

struct xrender_state {
    bool active = false;
    Display* display = nullptr;
    Window window = 0;
    Pixmap pixmap = 0;
    // With shared memory the pixmap's pixels are ours to write: nothing is
    // sent but the request to scale them. Otherwise each box is sent.
    XShmSegmentInfo segment{};
    uint32_t* shared = nullptr;
    GC gc = nullptr;
    XImage* image = nullptr;
    Picture source = 0; // the pixmap, scaled by the transform below
    Picture target = 0; // the window
    int frame_w = 0, frame_h = 0;
    int transform_scale = 0; // the scale source's transform is set for
    // How a colour's 8-bit channels sit in a window pixel.
    int red_shift = 16, green_shift = 8, blue_shift = 0;
    uint32_t opaque = 0; // the alpha bits, when the visual has any
    uint32_t palette[16] = {};
    uint32_t colours[16] = {};
    bool colours_known = false;
};

xrender_state xr;

bool channel(int mask, int shift, int& out)
{
    if (mask != 0xff || shift < 0 || shift > 24) {
        return false;
    }
    out = shift;
    return true;
}

// The window's pixels must be 32 bits with 8-bit channels, in the server's
// byte order being ours, for the upload to be a plain copy of our words.
bool suitable(Display* display, const XRenderPictFormat* format, const XImage* image)
{
    if (format == nullptr || format->type != PictTypeDirect || image == nullptr || image->bits_per_pixel != 32) {
        return false;
    }
    int native = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    if (ImageByteOrder(display) != native || image->byte_order != native) {
        return false;
    }
    const XRenderDirectFormat& d = format->direct;
    if (!channel(d.redMask, d.red, xr.red_shift) || !channel(d.greenMask, d.green, xr.green_shift) ||
        !channel(d.blueMask, d.blue, xr.blue_shift)) {
        return false;
    }
    xr.opaque = static_cast<uint32_t>(d.alphaMask) << d.alpha;
    return true;
}

void update_colours(const uint32_t* palette)
{
    if (xr.colours_known && std::memcmp(palette, xr.palette, sizeof xr.palette) == 0) {
        return;
    }
    for (int i = 0; i < 16; i++) {
        uint32_t rgb = palette[i];
        xr.palette[i] = rgb;
        xr.colours[i] = ((rgb >> 16 & 0xff) << xr.red_shift) | ((rgb >> 8 & 0xff) << xr.green_shift) |
                        ((rgb & 0xff) << xr.blue_shift) | xr.opaque;
    }
    xr.colours_known = true;
}

// Converts a box of the frame into the pixmap's pixels. Shared, they are
// written in place; otherwise into upload_pixels, packed (the box's width
// is the row length), and sent: with rows packed, Xlib writes the request
// straight from our buffer, no copy of its own, nothing allocated.
void upload_box(const indexed_frame& indexed, int x0, int y0, int x1, int y1)
{
    x0 = std::clamp(x0, 0, xr.frame_w);
    x1 = std::clamp(x1, x0, xr.frame_w);
    y0 = std::clamp(y0, 0, xr.frame_h);
    y1 = std::clamp(y1, y0, xr.frame_h);
    int w = x1 - x0, h = y1 - y0;
    if (w == 0 || h == 0) {
        return;
    }
    if (xr.shared != nullptr) {
        pixel_area area{reinterpret_cast<uint8_t*>(xr.shared), static_cast<size_t>(xr.frame_w) * 4, xr.frame_w,
                        xr.frame_h};
        convert_frame_rect(indexed, frame_placement{1, 0, 0}, 0, area, area_rect{x0, y0, x1, y1});
        return;
    }
    pixel_area area{reinterpret_cast<uint8_t*>(upload_pixels), static_cast<size_t>(w) * 4, w, h};
    convert_frame_rect(indexed, frame_placement{1, -x0, -y0}, 0, area, area_rect{0, 0, w, h});
    xr.image->width = w;
    xr.image->height = h;
    xr.image->bytes_per_line = w * 4;
    XPutImage(xr.display, xr.pixmap, xr.gc, xr.image, 0, 0, x0, y0, static_cast<unsigned>(w),
              static_cast<unsigned>(h));
}

bool attach_failed = false;

int note_attach_failure(Display*, XErrorEvent*)
{
    attach_failed = true;
    return 0;
}

// A pixmap whose pixels live in memory shared with the server, when the
// server offers that (it must be on this machine); xr.shared then points
// at them.
Pixmap shared_pixmap(Display* display, Window window, int depth)
{
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (XShmQueryVersion(display, &major, &minor, &pixmaps) == 0 || pixmaps == False ||
        XShmPixmapFormat(display) != ZPixmap) {
        return 0;
    }
    size_t bytes = static_cast<size_t>(xr.frame_w) * static_cast<size_t>(xr.frame_h) * 4;
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        return 0;
    }
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return 0;
    }
    xr.segment.shmid = id;
    xr.segment.shmaddr = static_cast<char*>(memory);
    xr.segment.readOnly = False;
    // A server elsewhere refuses the segment; that is an answer, not an
    // error to end the program over.
    XSync(display, False);
    attach_failed = false;
    XErrorHandler previous = XSetErrorHandler(note_attach_failure);
    XShmAttach(display, &xr.segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    shmctl(id, IPC_RMID, nullptr); // gone once both sides let go
    if (attach_failed) {
        shmdt(memory);
        xr.segment = XShmSegmentInfo{};
        return 0;
    }
    xr.shared = static_cast<uint32_t*>(memory);
    return XShmCreatePixmap(display, window, xr.segment.shmaddr, &xr.segment, static_cast<unsigned>(xr.frame_w),
                            static_cast<unsigned>(xr.frame_h), static_cast<unsigned>(depth));
}

void set_scale(int scale)
{
    if (scale == xr.transform_scale) {
        return;
    }
    // Window pixel (x, y) shows pixmap pixel (x / scale, y / scale); the
    // reciprocal is exact for powers of two and close enough for the rest
    // that no pixel centre crosses into a neighbour's block.
    XFixed step = XDoubleToFixed(1.0 / scale);
    XTransform transform{{{step, 0, 0}, {0, step, 0}, {0, 0, XDoubleToFixed(1.0)}}};
    XRenderSetPictureTransform(xr.display, xr.source, &transform);
    xr.transform_scale = scale;
}

void composite_box(const xrender_layout& layout, int x0, int y0, int x1, int y1)
{
    int k = layout.scale;
    int dx0 = std::max(layout.offset_x + x0 * k, 0), dy0 = std::max(layout.offset_y + y0 * k, 0);
    int dx1 = std::min(layout.offset_x + x1 * k, layout.area_w), dy1 = std::min(layout.offset_y + y1 * k, layout.area_h);
    if (dx0 >= dx1 || dy0 >= dy1) {
        return;
    }
    XRenderComposite(xr.display, PictOpSrc, xr.source, None, xr.target, dx0 - layout.offset_x,
                     dy0 - layout.offset_y, 0, 0, dx0, dy0, static_cast<unsigned>(dx1 - dx0),
                     static_cast<unsigned>(dy1 - dy0));
}

void fill_black(int x0, int y0, int x1, int y1)
{
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    XRenderColor black{0, 0, 0, 0xffff};
    XRenderFillRectangle(xr.display, PictOpSrc, xr.target, &black, x0, y0, static_cast<unsigned>(x1 - x0),
                         static_cast<unsigned>(y1 - y0));
}

} // namespace

bool xrender_open(SDL_Window* window, int frame_w, int frame_h)
{
    xrender_close();
    if (frame_w <= 0 || frame_h <= 0 || frame_w > MAX_FRAME_WIDTH || frame_h > MAX_FRAME_HEIGHT) {
        return false;
    }
    Display* display = nullptr;
    Window xwindow = 0;
    if (!window_info(window, display, xwindow)) {
        return false;
    }
    int event_base = 0, error_base = 0;
    if (XRenderQueryExtension(display, &event_base, &error_base) == 0) {
        return false;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, xwindow, &attributes) == 0) {
        return false;
    }
    XRenderPictFormat* format = XRenderFindVisualFormat(display, attributes.visual);
    XImage* image = XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(upload_pixels), static_cast<unsigned>(frame_w),
                                 static_cast<unsigned>(frame_h), 32, frame_w * 4);
    if (!suitable(display, format, image)) {
        if (image != nullptr) {
            image->data = nullptr; // ours, not Xlib's to free
            XDestroyImage(image);
        }
        return false;
    }
    xr.display = display;
    xr.window = xwindow;
    xr.image = image;
    xr.frame_w = frame_w;
    xr.frame_h = frame_h;
    xr.pixmap = shared_pixmap(display, xwindow, attributes.depth);
    if (xr.pixmap == 0) {
        xr.pixmap = XCreatePixmap(display, xwindow, static_cast<unsigned>(frame_w), static_cast<unsigned>(frame_h),
                                  static_cast<unsigned>(attributes.depth));
    }
    xr.gc = XCreateGC(display, xr.pixmap, 0, nullptr);
    xr.source = XRenderCreatePicture(display, xr.pixmap, format, 0, nullptr);
    char nearest[] = FilterNearest;
    XRenderSetPictureFilter(display, xr.source, nearest, nullptr, 0);
    xr.target = XRenderCreatePicture(display, xwindow, format, 0, nullptr);
    xr.transform_scale = 0;
    xr.colours_known = false;
    xr.active = true;
    return true;
}

void xrender_close()
{
    if (!xr.active) {
        return;
    }
    XRenderFreePicture(xr.display, xr.target);
    XRenderFreePicture(xr.display, xr.source);
    XFreeGC(xr.display, xr.gc);
    XFreePixmap(xr.display, xr.pixmap);
    xr.image->data = nullptr;
    XDestroyImage(xr.image);
    if (xr.shared != nullptr) {
        XShmDetach(xr.display, &xr.segment);
        XSync(xr.display, False); // the server lets go before we do
        shmdt(xr.segment.shmaddr);
    }
    XFlush(xr.display);
    xr = xrender_state{};
}

bool xrender_active()
{
    return xr.active;
}

void xrender_upload(const host_frame& frame, bool whole)
{
    if (!xr.active || frame.width != xr.frame_w || frame.height != xr.frame_h) {
        return;
    }
    bool new_colours = !xr.colours_known || std::memcmp(frame.palette, xr.palette, sizeof xr.palette) != 0;
    update_colours(frame.palette);
    indexed_frame indexed{frame.pixels, frame.width, frame.height, xr.colours};
    if (whole || new_colours) {
        upload_box(indexed, 0, 0, xr.frame_w, xr.frame_h);
        return;
    }
    for (int i = 0; i < frame.changed_count; i++) {
        const host_box& box = frame.changed[i];
        upload_box(indexed, box.x0, box.y0, box.x1, box.y1);
    }
}

void xrender_composite(const xrender_layout& layout, const host_box* boxes, int count)
{
    if (!xr.active || layout.scale < 1) {
        return;
    }
    set_scale(layout.scale);
    if (boxes == nullptr) {
        int fx1 = layout.offset_x + xr.frame_w * layout.scale, fy1 = layout.offset_y + xr.frame_h * layout.scale;
        fill_black(0, 0, layout.area_w, layout.offset_y);
        fill_black(0, fy1, layout.area_w, layout.area_h);
        fill_black(0, layout.offset_y, layout.offset_x, fy1);
        fill_black(fx1, layout.offset_y, layout.area_w, fy1);
        composite_box(layout, 0, 0, xr.frame_w, xr.frame_h);
        return;
    }
    for (int i = 0; i < count; i++) {
        composite_box(layout, boxes[i].x0, boxes[i].y0, boxes[i].x1, boxes[i].y1);
    }
}

void xrender_flush()
{
    if (xr.active) {
        XFlush(xr.display);
    }
}

#else

bool xrender_open(SDL_Window*, int, int)
{
    return false;
}

void xrender_close() {}

bool xrender_active()
{
    return false;
}

void xrender_upload(const host_frame&, bool) {}

void xrender_composite(const xrender_layout&, const host_box*, int) {}

void xrender_flush() {}

#endif
