// Presenting the frame in the X11 host's window. With RENDER the picture
// lives in a server-side pixmap of its own size, in memory shared with the
// server where MIT-SHM allows (else each changed box is sent with
// XPutImage), and the server scales the changed boxes into the window,
// nearest neighbour. Without RENDER the changed boxes are scaled here and
// sent to the window with XPutImage, a band at a time. Either way only the
// changed boxes are converted, into the pixels of whatever TrueColor visual
// the window has (15, 16, 24 or 30 bits deep, 16 or 32 bits a pixel).
// While only the pointer moves a frame is sent at most every 15 ms, and
// behind a backlog of input at most every 10 ms, with every box the frames
// left unsent changed; the one left goes out when due or before the game
// waits.
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <csignal>
#include <cstring>

#include "hosts/common/picture_pixels.h"
#include "hosts/posix/posix_trace.h"
#include "hosts/x11/x11_host.h"
#include "platform/host.h"
#include "platform/input.h"

namespace {

constexpr int MAX_WIDTH = 640, MAX_HEIGHT = 480;

// Whether a shared-memory segment marked for removal can still be attached
// by another process (the X server) until its last user lets go.
#if defined(__linux__)
constexpr bool MARKED_SEGMENT_ATTACHABLE = true;
#else
constexpr bool MARKED_SEGMENT_ATTACHABLE = false;
#endif

// Pixels on their way to the server: a box of the picture, or a band of
// the scaled window. Kept here, so nothing is allocated for them.
alignas(8) unsigned char staging[MAX_WIDTH * MAX_HEIGHT * 4];

struct present_state {
    bool active = false;
    bool rendered = false; // the server holds the picture and scales it
    int bytes = 4;         // per pixel: 2 or 4
    unsigned long masks[3] = {};
    uint32_t palette[16] = {}; // as last converted, 0xRRGGBB
    uint32_t colours[16] = {}; // the same in the window's pixels
    bool colours_known = false;
    GC gc = nullptr;
    XImage* image = nullptr; // describes staging (or the shared pixels)
    // RENDER: the pixmap, its picture (scaled by a transform) and the window's.
    Pixmap pixmap = 0;
    Picture source = 0, target = 0;
    int transform_scale = 0;
    XShmSegmentInfo segment{};
    unsigned char* shared = nullptr; // the pixmap's own pixels, when shared
    // What the window shows: laid out so in a window of this size, and whole.
    bool painted = false;
    window_layout painted_layout{};
    int32_t painted_width = 0, painted_height = 0;
    // Frames left unsent behind a backlog of input: the last of them (its
    // pixels and palette are the platform's, which stay as they were until
    // the next present), the boxes they changed, and when one was last sent.
    bool behind = false;
    bool paced = false;      // every frame left unsent waits only for the pace
    bool sent_moves = false; // the last frame sent followed moves alone
    host_frame unsent{};
    host_box unsent_boxes[6] = {};
    int16_t unsent_count = 0;
    std::chrono::steady_clock::time_point sent_at{};
};

// Behind a backlog of input the picture is sent at most this often: each
// frame is requests written while the server still holds the events before
// them, and their number must stay far below what the server's sequence
// numbers can tell apart (x11_events.cpp).
constexpr auto BEHIND_INTERVAL = std::chrono::milliseconds(10);

// While only the pointer moves, a frame is sent at most this often: each
// one costs the X server a composite and a wakeup and the game a write,
// and a mouse moves every 8 ms (125 Hz) or every millisecond (1000 Hz).
// Within one refresh of a 60 Hz screen, so the arrow trails the pointer by
// no more than such a screen shows; the first move after a pause as long
// goes out at once.
constexpr auto PACE = std::chrono::milliseconds(15);

present_state ps;

uint32_t channel(uint32_t value8, unsigned long mask)
{
    int shift = std::countr_zero(mask);
    unsigned long top = mask >> shift;
    return static_cast<uint32_t>((value8 * top + 127) / 255) << shift;
}

void update_colours(const uint32_t* palette)
{
    for (int i = 0; i < 16; i++) {
        uint32_t rgb = palette[i];
        ps.palette[i] = rgb;
        ps.colours[i] = channel(rgb >> 16 & 0xff, ps.masks[0]) | channel(rgb >> 8 & 0xff, ps.masks[1]) |
                        channel(rgb & 0xff, ps.masks[2]);
    }
    ps.colours_known = true;
}

// Window rectangle [dx0, dx1) x [dy0, dy1), all inside the picture as laid
// out by `at`, into rows of `pitch` bytes: the first row's of the rectangle
// at out.
void convert_any(const host_frame& frame, const window_layout& at, int32_t dx0, int32_t dy0, int32_t dx1, int32_t dy1,
                 unsigned char* out, size_t pitch)
{
    picture_frame picture{frame.pixels, frame.width, frame.height, x11.shape};
    auto step = static_cast<ptrdiff_t>(pitch);
    if (ps.bytes == 2) {
        uint16_t colours[16];
        for (int i = 0; i < 16; i++) {
            colours[i] = static_cast<uint16_t>(ps.colours[i]);
        }
        convert_picture(picture, colours, at.scale, dx0 - at.left, dy0 - at.top, dx1 - at.left, dy1 - at.top, out,
                        step);
    } else {
        convert_picture(picture, ps.colours, at.scale, dx0 - at.left, dy0 - at.top, dx1 - at.left, dy1 - at.top, out,
                        step);
    }
}

// Converts window rectangle [dx0, dx1) x [dy0, dy1) of the picture laid out
// as `at` into staging and sends it to the same place of `drawable`, in
// bands of as many rows as staging holds.
void send(const host_frame& frame, const window_layout& at, Drawable drawable, int32_t dx0, int32_t dy0, int32_t dx1,
          int32_t dy1)
{
    if (dx0 >= dx1 || dy0 >= dy1) {
        return;
    }
    auto pitch = static_cast<size_t>(((dx1 - dx0) * ps.bytes + 3) / 4 * 4);
    auto band = static_cast<int32_t>(sizeof staging / pitch);
    for (int32_t y = dy0; y < dy1; y += band) {
        int32_t y1 = std::min(dy1, y + band);
        convert_any(frame, at, dx0, y, dx1, y1, staging, pitch);
        ps.image->width = dx1 - dx0;
        ps.image->height = y1 - y;
        ps.image->bytes_per_line = static_cast<int>(pitch);
        x11_request_begin(pitch * static_cast<size_t>(y1 - y));
        XPutImage(x11.display, drawable, ps.gc, ps.image, 0, 0, dx0, y, static_cast<unsigned>(dx1 - dx0),
                  static_cast<unsigned>(y1 - y));
        x11_request_end();
    }
}

// The rectangle of a window of width x height that shows frame box
// [x0, x1) x [y0, y1) with the picture laid out as `at`; empty when none of
// it shows.
void window_rect(const window_layout& at, int32_t width, int32_t height, const host_box& box, int32_t* r)
{
    int16_t p0 = 0, p1 = 0;
    int16_t y0 = std::clamp<int16_t>(box.y0, 0, x11.frame_height),
            y1 = std::clamp<int16_t>(box.y1, 0, x11.frame_height);
    picture_rows_of(y0, std::max(y0, y1), x11.frame_height, x11.shape, &p0, &p1);
    int32_t x0 = std::clamp<int32_t>(box.x0, 0, x11.frame_width), x1 = std::clamp<int32_t>(box.x1, 0, x11.frame_width);
    r[0] = std::clamp(at.left + x0 * at.scale, 0, width);
    r[1] = std::clamp(at.top + p0 * at.scale, 0, height);
    r[2] = std::clamp(at.left + std::max(x0, x1) * at.scale, r[0], width);
    r[3] = std::clamp(at.top + p1 * at.scale, r[1], height);
}

void fill_borders(const window_layout& at)
{
    int32_t right = at.left + at.width, bottom = at.top + at.height, w = x11.width, h = x11.height;
    XRectangle borders[4];
    int count = 0;
    auto add = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        x0 = std::clamp(x0, 0, w), x1 = std::clamp(x1, 0, w);
        y0 = std::clamp(y0, 0, h), y1 = std::clamp(y1, 0, h);
        if (x0 < x1 && y0 < y1) {
            borders[count++] = XRectangle{static_cast<short>(x0), static_cast<short>(y0),
                                          static_cast<unsigned short>(x1 - x0), static_cast<unsigned short>(y1 - y0)};
        }
    };
    add(0, 0, w, at.top);
    add(0, bottom, w, h);
    add(0, at.top, at.left, bottom);
    add(right, at.top, w, bottom);
    if (count > 0) {
        XFillRectangles(x11.display, x11.window, ps.gc, borders, count);
    }
}

// Whether the window still shows the whole picture as laid out now.
bool painted_as(const window_layout& at)
{
    const window_layout& b = ps.painted_layout;
    return ps.painted && at.scale == b.scale && at.left == b.left && at.top == b.top && x11.width == ps.painted_width &&
           x11.height == ps.painted_height;
}

void note_painted(const window_layout& at)
{
    ps.painted = true;
    ps.painted_layout = at;
    ps.painted_width = x11.width;
    ps.painted_height = x11.height;
}

// ---- RENDER ------------------------------------------------------------------

// Scales window rectangle r of the pixmap's picture into the window.
void composite(const window_layout& at, const int32_t* r)
{
    if (r[0] >= r[2] || r[1] >= r[3]) {
        return;
    }
    if (at.scale != ps.transform_scale) {
        // Window pixel (x, y) shows pixmap pixel (x / scale, y / scale); the
        // reciprocal is exact for powers of two and close enough for the
        // rest that no pixel centre crosses into a neighbour's block.
        XFixed step = XDoubleToFixed(1.0 / at.scale);
        XTransform transform{{{step, 0, 0}, {0, step, 0}, {0, 0, XDoubleToFixed(1.0)}}};
        XRenderSetPictureTransform(x11.display, ps.source, &transform);
        ps.transform_scale = at.scale;
    }
    XRenderComposite(x11.display, PictOpSrc, ps.source, None, ps.target, r[0] - at.left, r[1] - at.top, 0, 0, r[0],
                     r[1], static_cast<unsigned>(r[2] - r[0]), static_cast<unsigned>(r[3] - r[1]));
}

bool attach_failed = false;

extern "C" int note_attach_failure(Display*, XErrorEvent*)
{
    attach_failed = true;
    return 0;
}

// A pixmap whose pixels live in memory shared with the server, when the
// server offers that (it must run on this machine, in our byte order).
Pixmap shared_pixmap(int pixel_bytes)
{
    int major = 0, minor = 0;
    Bool pixmaps = False;
    int native = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    // Asked whether it is there first: asking its version where it is not
    // makes Xlib print a line of its own on standard error.
    if (XShmQueryExtension(x11.display) == False || XShmQueryVersion(x11.display, &major, &minor, &pixmaps) == False ||
        pixmaps == False || XShmPixmapFormat(x11.display) != ZPixmap || ImageByteOrder(x11.display) != native) {
        return 0;
    }
    size_t bytes = static_cast<size_t>(x11.frame_width) * static_cast<size_t>(x11.picture_height) *
                   static_cast<size_t>(pixel_bytes);
    // The segment outlives every process that lets go of it unless it is
    // marked for removal, so it is marked the moment it exists: with the
    // ending signals and their watchdog held off until then, nothing can
    // end the program (short of SIGKILL between two system calls) with a
    // segment nobody would free. Linux keeps a marked segment until its
    // last detach and still lets the server attach it; elsewhere a marked
    // segment takes no new attach, so there it is marked once the server
    // holds it.
    sigset_t ending{}, before{};
    sigemptyset(&ending);
    for (int signal : {SIGALRM, SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&ending, signal);
    }
    sigprocmask(SIG_BLOCK, &ending, &before);
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (id >= 0 && (MARKED_SEGMENT_ATTACHABLE || memory == reinterpret_cast<void*>(-1))) {
        shmctl(id, IPC_RMID, nullptr);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) {
        return 0;
    }
    ps.segment.shmid = id;
    ps.segment.shmaddr = static_cast<char*>(memory);
    ps.segment.readOnly = False;
    // A server elsewhere refuses the segment; that is an answer, not an
    // error to end the program over. Xlib's handler sees it only while
    // Xlib reads.
    x11_events_to_xlib();
    XSync(x11.display, False);
    attach_failed = false;
    XErrorHandler previous = XSetErrorHandler(note_attach_failure);
    XShmAttach(x11.display, &ps.segment);
    XSync(x11.display, False);
    XSetErrorHandler(previous);
    if (!MARKED_SEGMENT_ATTACHABLE) {
        shmctl(id, IPC_RMID, nullptr); // gone once both sides let go
    }
    if (attach_failed) {
        shmdt(memory);
        ps.segment = XShmSegmentInfo{};
        return 0;
    }
    ps.shared = static_cast<unsigned char*>(memory);
    return XShmCreatePixmap(x11.display, x11.window, ps.segment.shmaddr, &ps.segment,
                            static_cast<unsigned>(x11.frame_width), static_cast<unsigned>(x11.picture_height),
                            static_cast<unsigned>(x11.depth));
}

bool open_render()
{
    int event_base = 0, error_base = 0;
    if (XRenderQueryExtension(x11.display, &event_base, &error_base) == False) {
        return false;
    }
    XRenderPictFormat* format = XRenderFindVisualFormat(x11.display, x11.visual);
    if (format == nullptr) {
        return false;
    }
    ps.pixmap = shared_pixmap(ps.bytes);
    if (ps.pixmap == 0) {
        ps.pixmap = XCreatePixmap(x11.display, x11.window, static_cast<unsigned>(x11.frame_width),
                                  static_cast<unsigned>(x11.picture_height), static_cast<unsigned>(x11.depth));
    }
    ps.source = XRenderCreatePicture(x11.display, ps.pixmap, format, 0, nullptr);
    char nearest[] = FilterNearest;
    XRenderSetPictureFilter(x11.display, ps.source, nearest, nullptr, 0);
    ps.target = XRenderCreatePicture(x11.display, x11.window, format, 0, nullptr);
    ps.transform_scale = 0;
    return true;
}

// The changed boxes (all of the frame when whole) into the pixmap.
void upload(const host_frame& frame, bool whole)
{
    const window_layout unscaled{1, 0, 0, x11.frame_width, x11.picture_height};
    host_box all{0, 0, x11.frame_width, x11.frame_height};
    for (int i = 0; i < (whole ? 1 : frame.changed_count); i++) {
        int32_t r[4];
        window_rect(unscaled, unscaled.width, unscaled.height, whole ? all : frame.changed[i], r);
        if (ps.shared != nullptr) {
            size_t pitch = static_cast<size_t>(x11.frame_width) * static_cast<size_t>(ps.bytes);
            convert_any(frame, unscaled, r[0], r[1], r[2], r[3],
                        ps.shared + static_cast<size_t>(r[1]) * pitch + static_cast<size_t>(r[0] * ps.bytes), pitch);
        } else {
            send(frame, unscaled, ps.pixmap, r[0], r[1], r[2], r[3]);
        }
    }
}

// Window rectangle r shows the frame: scaled by the server from the pixmap
// with RENDER, else converted scaled here and sent.
void show(const host_frame& frame, const window_layout& at, const int32_t* r)
{
    if (ps.rendered) {
        composite(at, r);
    } else {
        send(frame, at, x11.window, r[0], r[1], r[2], r[3]);
    }
}

// The whole window: its borders and all of the picture.
void paint_whole(const host_frame& frame, const window_layout& at)
{
    fill_borders(at);
    int32_t whole[4] = {std::max(at.left, 0), std::max(at.top, 0), std::min(at.left + at.width, x11.width),
                        std::min(at.top + at.height, x11.height)};
    show(frame, at, whole);
    note_painted(at);
}

} // namespace

bool present_open(const char** why)
{
    present_close();
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(x11.display, &count);
    int bits = 0;
    for (int i = 0; i < count; i++) {
        if (formats[i].depth == x11.depth) {
            bits = formats[i].bits_per_pixel;
        }
    }
    if (formats != nullptr) {
        XFree(formats);
    }
    if (bits != 16 && bits != 32) {
        *why = "cannot draw into the window: its pixels are neither 16 nor 32 bits";
        return false;
    }
    ps.bytes = bits / 8;
    ps.masks[0] = x11.visual->red_mask;
    ps.masks[1] = x11.visual->green_mask;
    ps.masks[2] = x11.visual->blue_mask;
    ps.image = XCreateImage(x11.display, x11.visual, static_cast<unsigned>(x11.depth), ZPixmap, 0,
                            reinterpret_cast<char*>(staging), 1, 1, 32, 0);
    if (ps.image == nullptr) {
        *why = "cannot draw into the window: no image of its pixels";
        return false;
    }
    // Our pixels are in our byte order; Xlib turns them round for a
    // server of the other one.
    ps.image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    ps.gc = XCreateGC(x11.display, x11.window, 0, nullptr);
    XSetForeground(x11.display, ps.gc, 0);
    ps.rendered = open_render();
    ps.colours_known = false;
    ps.painted = false;
    ps.active = true;
    return true;
}

void present_close()
{
    if (!ps.active) {
        return;
    }
    if (ps.rendered) {
        XRenderFreePicture(x11.display, ps.target);
        XRenderFreePicture(x11.display, ps.source);
        XFreePixmap(x11.display, ps.pixmap);
    }
    if (ps.shared != nullptr) {
        XShmDetach(x11.display, &ps.segment);
        XSync(x11.display, False); // the server lets go before we do
        shmdt(ps.segment.shmaddr);
    }
    XFreeGC(x11.display, ps.gc);
    ps.image->data = nullptr; // ours, not Xlib's to free
    XDestroyImage(ps.image);
    ps = present_state{};
}

void repaint_window()
{
    if (!ps.active) {
        return;
    }
    ps.painted = false;
    if (!x11.viewable) {
        return;
    }
    if (ps.rendered && x11.frame_held && !ps.behind) {
        paint_whole(host_frame{}, current_layout()); // the pixmap holds the frame
        x11_send_requests();
    } else {
        post_repaint();
    }
}

namespace {

// Notes a frame left unsent and the boxes it changed; past the room kept,
// the boxes become the one that holds them all.
void keep_unsent(const host_frame& frame, bool for_pace)
{
    ps.paced = (!ps.behind || ps.paced) && for_pace;
    for (int i = 0; i < frame.changed_count; i++) {
        if (ps.unsent_count == static_cast<int16_t>(std::size(ps.unsent_boxes))) {
            host_box all = ps.unsent_boxes[0];
            for (const host_box& box : ps.unsent_boxes) {
                all = host_box{std::min(all.x0, box.x0), std::min(all.y0, box.y0), std::max(all.x1, box.x1),
                               std::max(all.y1, box.y1)};
            }
            ps.unsent_boxes[0] = all;
            ps.unsent_count = 1;
        }
        ps.unsent_boxes[ps.unsent_count++] = frame.changed[i];
    }
    ps.unsent = frame;
    ps.unsent.changed = nullptr;
    ps.unsent.changed_count = 0;
    ps.behind = true;
}

void send_frame(const host_frame& frame, int64_t begin_ns)
{
    present_times times{};
    times.begin_ns = begin_ns;
    ps.sent_at = std::chrono::steady_clock::now();
    ps.sent_moves = x11_only_pointer_moved();
    x11_frame_sent();
    bool new_colours = !ps.colours_known || std::memcmp(frame.palette, ps.palette, sizeof ps.palette) != 0;
    if (new_colours) {
        update_colours(frame.palette);
    }
    window_layout at = current_layout();
    bool whole = new_colours || !painted_as(at);
    int32_t sent[4] = {x11.width, x11.height, 0, 0};
    auto note_sent = [&](const int32_t* r) {
        sent[0] = std::min(sent[0], r[0]), sent[1] = std::min(sent[1], r[1]);
        sent[2] = std::max(sent[2], r[2]), sent[3] = std::max(sent[3], r[3]);
    };
    if (ps.rendered) {
        upload(frame, new_colours || !x11.frame_held);
    }
    x11.frame_held = true;
    times.converted_ns = trace_enabled ? trace_clock_ns() : 0;
    if (x11.viewable && whole) {
        paint_whole(frame, at);
    } else if (x11.viewable) {
        for (int i = 0; i < frame.changed_count; i++) {
            int32_t r[4];
            window_rect(at, x11.width, x11.height, frame.changed[i], r);
            show(frame, at, r);
            note_sent(r);
        }
    }
    x11_send_requests();
    if (trace_enabled) {
        times.handed_ns = trace_clock_ns();
        times.full = whole;
        times.width = whole ? x11.width : std::max(0, sent[2] - sent[0]);
        times.height = whole ? x11.height : std::max(0, sent[3] - sent[1]);
        trace_note_present(times);
        static bool first_traced = false;
        if (!first_traced) {
            first_traced = true;
            trace_phase("first_present");
        }
    }
}

} // namespace

void host_present(const host_frame& frame)
{
    int64_t begin_ns = trace_enabled ? trace_clock_ns() : 0;
    if (!ps.active || frame.width != x11.frame_width || frame.height != x11.frame_height) {
        return;
    }
    auto now = std::chrono::steady_clock::now();
    bool only_moved = x11_only_pointer_moved();
    if (x11.frame_held && only_moved && now - ps.sent_at < PACE) {
        keep_unsent(frame, true); // sent when due, with a later frame, or before the game waits
        return;
    }
    // Moves alone are paced already; anything else waits behind a backlog.
    if (x11.frame_held && !only_moved && now - ps.sent_at < BEHIND_INTERVAL && x11_input_waiting()) {
        keep_unsent(frame, false); // sent with a later frame, or before the game waits
        return;
    }
    if (!ps.behind) {
        send_frame(frame, begin_ns);
        return;
    }
    keep_unsent(frame, false);
    present_catch_up();
}

int present_due_in_ms()
{
    if (ps.behind ? !ps.paced : !ps.sent_moves) {
        return 0;
    }
    auto left = ps.sent_at + PACE - std::chrono::steady_clock::now();
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool present_catch_up()
{
    if (!ps.behind) {
        return false;
    }
    host_frame frame = ps.unsent;
    frame.changed = ps.unsent_boxes;
    frame.changed_count = ps.unsent_count;
    ps.behind = false;
    ps.paced = false;
    ps.unsent_count = 0;
    send_frame(frame, trace_enabled ? trace_clock_ns() : 0);
    return true;
}
