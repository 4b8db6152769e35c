// The X11 host's display: the one connection to the X server, the game's
// window on it (hidden until the first frame is complete, closed like Esc,
// titled in UTF-8, with the game's icon), fullscreen with or without a window manager, and the
// ending of a connection that breaks. A display that answers at all has a
// pointer: the core protocol always has one.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/common/screen_choice.h"
#include "hosts/common/titles.h"
#include "hosts/common/window_icon.h"
#include "hosts/posix/posix_exit.h"
#include "hosts/posix/posix_files.h"
#include "hosts/posix/posix_trace.h"
#include "hosts/x11/x11_host.h"
#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/input.h"

x11_host x11;

namespace {

enum atom_index {
    NET_WM_NAME,
    UTF8_STRING,
    NET_WM_STATE,
    NET_WM_STATE_FULLSCREEN,
    NET_SUPPORTING_WM_CHECK,
    NET_WORKAREA,
    NET_WM_PID,
    WM_PROTOCOLS,
    WM_DELETE_WINDOW,
    NET_WM_ICON,
    ATOM_COUNT
};
const char* atom_names[ATOM_COUNT] = {
    "_NET_WM_NAME",  "UTF8_STRING", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_SUPPORTING_WM_CHECK",
    "_NET_WORKAREA", "_NET_WM_PID", "WM_PROTOCOLS",  "WM_DELETE_WINDOW", "_NET_WM_ICON"};
Atom atoms[ATOM_COUNT] = {};

bool connect_tried = false;
std::string refusal; // why the display is not even tried, or ""
Colormap own_colormap = 0;
Cursor blank_cursor = 0;
host_adapter adapter = HOST_ADAPTER_VGA;

// Fullscreen made by hand, where no window manager does it: the window's
// place before, to go back to.
bool self_fullscreen = false;
int32_t saved_x = 0, saved_y = 0, saved_w = 0, saved_h = 0;

extern "C" int display_lost(Display*)
{
    end_display_lost(); // returning would let Xlib end the process its own way
}

// The game's window destroyed by another client takes the window's RENDER
// picture with it, and every request on either fails from then on, sent
// before the game has read of the destruction or after. Nothing else makes
// the game's own resources bad. While the game plays, such an error ends it
// as the destruction itself does; once the game is closing its window (it
// has ended its own way: Esc, a signal) the error is dropped and that ending
// stands. Any other error is Xlib's to report, as it would without this
// handler.
XErrorHandler xlib_error_handler = nullptr;
int render_error_base = -1;
Window described_window = 0; // the last window the game made, open or closed
bool closing_window = false;

extern "C" int x_error(Display* display, XErrorEvent* error)
{
    bool window_gone = described_window != 0 && error->resourceid == described_window &&
                       (error->error_code == BadWindow || error->error_code == BadDrawable);
    bool picture_gone = render_error_base >= 0 && error->error_code == render_error_base + BadPicture;
    if (!window_gone && !picture_gone) {
        return xlib_error_handler != nullptr ? xlib_error_handler(display, error) : 0;
    }
    if (x11.window != 0 && !closing_window) {
        end_window_gone();
    }
    return 0;
}

bool connect()
{
    if (connect_tried) {
        return x11.display != nullptr;
    }
    connect_tried = true;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return false;
    }
    if (const char* why = x_authority_refusal()) {
        refusal = why;
        return false;
    }
    XSetIOErrorHandler(display_lost);
    prepare_key_lookup();
    x11.display = XOpenDisplay(name);
    if (x11.display == nullptr) {
        return false;
    }
    // Xlib refuses a screen number past the server's last screen but lets a
    // negative one through (".-1", or ".4294967295" wrapped round): a
    // display with no such screen is as unreachable as ".7" on a server of
    // one screen.
    if (DefaultScreen(x11.display) < 0 || DefaultScreen(x11.display) >= ScreenCount(x11.display)) {
        XCloseDisplay(x11.display);
        x11.display = nullptr;
        return false;
    }
    int render_event_base = 0;
    if (XRenderQueryExtension(x11.display, &render_event_base, &render_error_base) == False) {
        render_error_base = -1;
    }
    xlib_error_handler = XSetErrorHandler(x_error);
    XInternAtoms(x11.display, const_cast<char**>(atom_names), ATOM_COUNT, False, atoms);
    x11.wm_protocols = atoms[WM_PROTOCOLS];
    x11.wm_delete_window = atoms[WM_DELETE_WINDOW];
    trace_phase("connected");
    return true;
}

// The root window's property of type CARDINAL or WINDOW as 32-bit values;
// how many were read (at most max).
int root_values(Atom property, Atom type, long* values, int max)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window root = DefaultRootWindow(x11.display);
    if (XGetWindowProperty(x11.display, root, property, 0, max, False, type, &actual, &format, &count, &after, &data) !=
        Success) {
        return 0;
    }
    int read =
        data != nullptr && actual == type && format == 32 ? static_cast<int>(std::min<unsigned long>(count, max)) : 0;
    for (int i = 0; i < read; i++) {
        values[i] = reinterpret_cast<long*>(data)[i]; // Xlib hands 32-bit items over as longs
    }
    if (data != nullptr) {
        XFree(data);
    }
    return read;
}

bool window_manager_running()
{
    long manager = 0;
    return root_values(atoms[NET_SUPPORTING_WM_CHECK], XA_WINDOW, &manager, 1) == 1 && manager != 0;
}

// A TrueColor visual to draw with: the screen's own if it is one, else the
// first the screen offers of 24, 30, 16 and 15 bits (not 32: its alpha
// would make the window see-through under a compositor).
bool pick_visual()
{
    int screen = DefaultScreen(x11.display);
    Visual* visual = DefaultVisual(x11.display, screen);
    if (visual->c_class == TrueColor) {
        x11.visual = visual;
        x11.depth = DefaultDepth(x11.display, screen);
        return true;
    }
    for (int depth : {24, 30, 16, 15}) {
        XVisualInfo info{};
        if (XMatchVisualInfo(x11.display, screen, depth, TrueColor, &info) != 0) {
            x11.visual = info.visual;
            x11.depth = depth;
            own_colormap = XCreateColormap(x11.display, RootWindow(x11.display, screen), info.visual, AllocNone);
            return true;
        }
    }
    return false;
}

void set_title(const char* title)
{
    auto length = static_cast<int>(std::strlen(title));
    XChangeProperty(x11.display, x11.window, atoms[NET_WM_NAME], atoms[UTF8_STRING], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), length);
    // WM_NAME is Latin-1 for older readers: the em dash becomes a hyphen.
    std::string latin;
    for (const char* p = title; *p != '\0'; p++) {
        if (std::strncmp(p, "\u2014", 3) == 0) {
            latin += '-';
            p += 2;
        } else if ((*p & 0x80) == 0) {
            latin += *p;
        }
    }
    XChangeProperty(x11.display, x11.window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin.data()), static_cast<int>(latin.size()));
    XFlush(x11.display);
}

// The icon task bars and window switchers show: the game's mine-marked
// square at the sizes they ask for most (a panel's 16 and 32, a switcher's
// 48 and 64), each as its width, its height and its pixels, 0xAARRGGBB.
void set_icon()
{
    std::vector<long> icon; // Xlib hands 32-bit items over as longs
    for (int size : {16, 32, 48, 64}) {
        icon.push_back(size);
        icon.push_back(size);
        for (uint32_t pixel : icon_pixels(marked_square, size, palette)) {
            icon.push_back(static_cast<long>(pixel));
        }
    }
    XChangeProperty(x11.display, x11.window, atoms[NET_WM_ICON], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
}

void describe_window(int32_t x, int32_t y)
{
    described_window = x11.window;
    XSizeHints size{};
    size.flags = PPosition | PSize | PMinSize;
    size.x = x;
    size.y = y;
    size.width = x11.width;
    size.height = x11.height;
    size.min_width = x11.frame_width;
    size.min_height = x11.picture_height;
    XSetWMNormalHints(x11.display, x11.window, &size);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(x11.display, x11.window, &hints);
    char name[] = "minehunt";
    XClassHint class_hint{name, name};
    XSetClassHint(x11.display, x11.window, &class_hint);
    XSetWMProtocols(x11.display, x11.window, &x11.wm_delete_window, 1);
    long pid = static_cast<long>(getpid());
    XChangeProperty(x11.display, x11.window, atoms[NET_WM_PID], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    set_icon();
    set_title(window_title(false));
}

} // namespace

bool host_pointer_present()
{
    // With the authority file refused the display is not tried at all; the
    // refusal is reported as graphics that cannot start, with its reason.
    return connect() || !refusal.empty();
}

bool host_video_init(const char** why)
{
    if (connect()) {
        return true;
    }
    *why = refusal.empty() ? "cannot open the X display" : refusal.c_str();
    return false;
}

host_adapter host_video_open(const char** why)
{
    if (x11.window != 0) {
        return adapter;
    }
    if (!connect()) {
        *why = "cannot open the X display";
        return HOST_ADAPTER_NONE;
    }
    std::string warning;
    screen_setting setting = screen_choice(std::getenv("MINEHUNT_SCREEN"), "MINEHUNT_SCREEN", &warning);
    if (!warning.empty()) {
        host_console_write(warning.data(), warning.size());
    }
    adapter = setting.adapter;
    x11.shape = setting.shape;
    x11.frame_height = adapter == HOST_ADAPTER_EGA ? 350 : 480;
    x11.picture_height = picture_height(x11.frame_height, x11.shape);
    if (!pick_visual()) {
        *why = "cannot draw into the window: the display has no TrueColor visual";
        return HOST_ADAPTER_NONE;
    }

    // The largest whole scale whose window fits the usable part of the
    // screen, centred there.
    int screen = DefaultScreen(x11.display);
    long area[4] = {0, 0, DisplayWidth(x11.display, screen), DisplayHeight(x11.display, screen)};
    root_values(atoms[NET_WORKAREA], XA_CARDINAL, area, 4);
    int32_t scale =
        start_scale(static_cast<int32_t>(area[2]), static_cast<int32_t>(area[3]), x11.frame_width, x11.picture_height);
    x11.width = x11.frame_width * scale;
    x11.height = x11.picture_height * scale;
    auto x = static_cast<int32_t>(area[0] + (area[2] - x11.width) / 2);
    auto y = static_cast<int32_t>(area[1] + (area[3] - x11.height) / 2);

    blank_cursor = make_blank_cursor();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0; // black in every TrueColor visual
    attributes.border_pixel = 0;
    attributes.colormap = own_colormap != 0 ? own_colormap : DefaultColormap(x11.display, screen);
    attributes.cursor = blank_cursor;
    attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    x11.window = XCreateWindow(x11.display, RootWindow(x11.display, screen), x, y, static_cast<unsigned>(x11.width),
                               static_cast<unsigned>(x11.height), 0, x11.depth, InputOutput, x11.visual,
                               CWBackPixel | CWBorderPixel | CWColormap | CWCursor | CWEventMask, &attributes);
    describe_window(x, y);
    if (!present_open(why)) {
        host_video_close();
        return HOST_ADAPTER_NONE;
    }
    x11.show_asked = x11.viewable = x11.frame_held = false;
    self_fullscreen = false;
    forget_pointer_position();
    trace_phase("window");
    return adapter;
}

void host_video_close()
{
    if (x11.window == 0) {
        return;
    }
    closing_window = true;
    present_close();
    XDestroyWindow(x11.display, x11.window);
    x11.window = 0;
    closing_window = false;
    if (own_colormap != 0) {
        XFreeColormap(x11.display, own_colormap);
        own_colormap = 0;
    }
    if (blank_cursor != 0) {
        XFreeCursor(x11.display, blank_cursor);
        blank_cursor = 0;
    }
    XFlush(x11.display);
}

void end_window_gone()
{
    end_display_lost(); // the window's resources are gone: nothing to close
}

void x11_shutdown()
{
    host_video_close();
    if (x11.display != nullptr) {
        XCloseDisplay(x11.display);
        x11.display = nullptr;
    }
}

void show_window_when_ready()
{
    if (x11.window == 0 || x11.show_asked || !x11.frame_held) {
        return;
    }
    // Painted when the server says the window can be seen (Expose).
    XMapWindow(x11.display, x11.window);
    XFlush(x11.display);
    x11.show_asked = true;
    trace_phase("shown");
}

void host_awaiting_key(bool awaiting)
{
    show_window_when_ready();
    if (x11.window != 0) {
        set_title(window_title(awaiting));
    }
}

void host_pointer_range(int16_t, int16_t, int16_t, int16_t)
{
    // The window always shows the whole frame.
}

void toggle_fullscreen()
{
    if (x11.window == 0 || !x11.show_asked) {
        return;
    }
    if (window_manager_running()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = x11.window;
        event.xclient.message_type = atoms[NET_WM_STATE];
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // toggle
        event.xclient.data.l[1] = static_cast<long>(atoms[NET_WM_STATE_FULLSCREEN]);
        event.xclient.data.l[3] = 1; // asked by the application itself
        XSendEvent(x11.display, DefaultRootWindow(x11.display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else if (!self_fullscreen) {
        // With no manager the window is a child of the root: its place is
        // where the server put it, asked for directly.
        Window root = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(x11.display, x11.window, &root, &saved_x, &saved_y, &width, &height, &border, &depth);
        saved_w = static_cast<int32_t>(width);
        saved_h = static_cast<int32_t>(height);
        int screen = DefaultScreen(x11.display);
        XMoveResizeWindow(x11.display, x11.window, 0, 0, static_cast<unsigned>(DisplayWidth(x11.display, screen)),
                          static_cast<unsigned>(DisplayHeight(x11.display, screen)));
        XRaiseWindow(x11.display, x11.window);
        self_fullscreen = true;
    } else {
        XMoveResizeWindow(x11.display, x11.window, saved_x, saved_y, static_cast<unsigned>(saved_w),
                          static_cast<unsigned>(saved_h));
        self_fullscreen = false;
    }
    XFlush(x11.display);
}

window_layout current_layout()
{
    return layout_picture(std::max<int32_t>(x11.width, 1), std::max<int32_t>(x11.height, 1), x11.frame_width,
                          x11.picture_height);
}
