// The X11 host's display: the one connection to the X server, the game's
// window on it (hidden until the first frame is complete, closed like Esc,
// titled in UTF-8, with the game's icon), opened on the first monitor at
// the largest whole scale whose window, with the window manager's frame,
// fits the work area there (window_placement.h), fullscreen with or without
// a window manager, the keyboard's focus where no manager gives it, and the
// ending of a connection that breaks. A display that answers at all has a
// pointer: the core protocol always has one.
//
// A window manager is taken to be running only while the window the root's
// _NET_SUPPORTING_WM_CHECK names exists and names itself the same way: a
// manager that was killed leaves the root's property behind. With none, the
// host does a manager's part itself: it gives its window the keyboard once
// the window can be seen, and it makes the window fullscreen by covering the
// monitor it is on, at the size the server gives the screen then, following
// the screen when RandR resizes it.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrender.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/common/screen_choice.h"
#include "hosts/common/titles.h"
#include "hosts/common/window_icon.h"
#include "hosts/common/window_placement.h"
#include "hosts/posix/posix_exit.h"
#include "hosts/posix/posix_files.h"
#include "hosts/posix/posix_signals.h"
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
    NET_SUPPORTED,
    NET_REQUEST_FRAME_EXTENTS,
    NET_FRAME_EXTENTS,
    WM_PROTOCOLS,
    WM_DELETE_WINDOW,
    NET_WM_ICON,
    ATOM_COUNT
};
const char* atom_names[ATOM_COUNT] = {
    "_NET_WM_NAME",  "UTF8_STRING", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_SUPPORTING_WM_CHECK",
    "_NET_WORKAREA", "_NET_WM_PID", "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS",
    "WM_PROTOCOLS",  "WM_DELETE_WINDOW", "_NET_WM_ICON"};
Atom atoms[ATOM_COUNT] = {};

bool connect_tried = false;
std::string refusal; // why the display is not even tried, or ""
Colormap own_colormap = 0;
Cursor blank_cursor = 0;
host_adapter adapter = HOST_ADAPTER_VGA;

// Fullscreen made by hand, where no window manager does it; and the
// window's place before fullscreen (made by hand or by a manager), to go
// back to, which until the first fullscreen is where the window opened.
bool self_fullscreen = false;
int32_t saved_x = 0, saved_y = 0, saved_w = 0, saved_h = 0;

// Requests whose failure is an answer, not a fault to end the program over:
// while one runs, errors are counted here instead of reaching Xlib's
// default handler, which would end the process.
int trapped_errors = 0;

extern "C" int count_error(Display*, XErrorEvent*)
{
    trapped_errors++;
    return 0;
}

// Runs request with errors trapped; true when the server reported none.
template <class Request> bool without_errors(Request request)
{
    x11_events_to_xlib(); // Xlib's handler sees only the errors Xlib reads
    XSync(x11.display, False); // errors of earlier requests are not this one's
    trapped_errors = 0;
    XErrorHandler previous = XSetErrorHandler(count_error);
    request();
    XSync(x11.display, False);
    XSetErrorHandler(previous);
    return trapped_errors == 0;
}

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
    x11.root = DefaultRootWindow(x11.display);
    x11.wm_protocols = atoms[WM_PROTOCOLS];
    x11.wm_delete_window = atoms[WM_DELETE_WINDOW];
    trace_phase("connected");
    return true;
}

// A window's property of type CARDINAL, WINDOW or ATOM as 32-bit values;
// how many were read (at most max).
int window_values(Window holder, Atom property, Atom type, long* values, int max)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x11.display, holder, property, 0, max, False, type, &actual, &format, &count, &after,
                           &data) != Success) {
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

// The same of the root window.
int root_values(Atom property, Atom type, long* values, int max)
{
    return window_values(x11.root, property, type, values, max);
}

// The EWMH check: the root names a window of the manager's, and that window
// names itself. A manager that ended (killed, say) leaves the root's
// property naming a window that is gone, or one whose id the server has
// since given to another client's window; a request sent to it would reach
// nobody.
bool window_manager_running()
{
    long manager = 0;
    if (root_values(atoms[NET_SUPPORTING_WM_CHECK], XA_WINDOW, &manager, 1) != 1 || manager == 0) {
        return false;
    }
    long named = 0;
    int read = 0;
    bool exists = without_errors([&] {
        read = window_values(static_cast<Window>(manager), atoms[NET_SUPPORTING_WM_CHECK], XA_WINDOW, &named, 1);
    });
    return exists && read == 1 && named == manager;
}

// Whether the window's _NET_WM_STATE holds fullscreen: a manager put it
// there, and one that went while the window was fullscreen leaves it.
bool state_says_fullscreen()
{
    long states[16] = {};
    int read = window_values(x11.window, atoms[NET_WM_STATE], XA_ATOM, states, 16);
    return std::find(states, states + read, static_cast<long>(atoms[NET_WM_STATE_FULLSCREEN])) != states + read;
}

// The window's place now, its position on the root whoever's frame it is in.
void save_windowed_place()
{
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(x11.display, x11.window, &root, &x, &y, &width, &height, &border, &depth);
    XTranslateCoordinates(x11.display, x11.window, x11.root, 0, 0, &x, &y, &child);
    saved_x = x;
    saved_y = y;
    saved_w = static_cast<int32_t>(width);
    saved_h = static_cast<int32_t>(height);
}

void back_to_windowed_place()
{
    XMoveResizeWindow(x11.display, x11.window, saved_x, saved_y, static_cast<unsigned>(saved_w),
                      static_cast<unsigned>(saved_h));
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
    x11_send_requests();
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

// Where the window asks to go and how big it is, at least the picture's size.
void set_size_hints(int32_t x, int32_t y)
{
    XSizeHints size{};
    size.flags = PPosition | PSize | PMinSize;
    size.x = x;
    size.y = y;
    size.width = x11.width;
    size.height = x11.height;
    size.min_width = x11.frame_width;
    size.min_height = x11.picture_height;
    XSetWMNormalHints(x11.display, x11.window, &size);
}

void describe_window(int32_t x, int32_t y)
{
    described_window = x11.window;
    set_size_hints(x, y);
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

int32_t to_int32(long value)
{
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// The whole screen at the size the server gives it now: Xlib's DisplayWidth
// and DisplayHeight keep the size it had when the connection opened.
screen_rect whole_screen()
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(x11.display, x11.root, &root, &x, &y, &width, &height, &border, &depth);
    return screen_rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// The screen's monitors as Xinerama lists them (an Xorg server answers from
// RandR too), the primary first; none where the server has no Xinerama, and
// the screen is then one monitor.
std::vector<screen_rect> list_monitors()
{
    std::vector<screen_rect> monitors;
    int event_base = 0, error_base = 0, count = 0;
    if (XineramaQueryExtension(x11.display, &event_base, &error_base) == 0 || XineramaIsActive(x11.display) == 0) {
        return monitors;
    }
    XineramaScreenInfo* screens = XineramaQueryScreens(x11.display, &count);
    for (int i = 0; screens != nullptr && i < count; i++) {
        monitors.push_back(screen_rect{screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
    }
    if (screens != nullptr) {
        XFree(screens);
    }
    return monitors;
}

// The desktop's work area as the window manager publishes it (the first
// desktop's), or an empty one where it publishes none.
screen_rect work_area()
{
    long area[4] = {};
    if (root_values(atoms[NET_WORKAREA], XA_CARDINAL, area, 4) != 4) {
        return screen_rect{};
    }
    return screen_rect{to_int32(area[0]), to_int32(area[1]), to_int32(area[2]), to_int32(area[3])};
}

// Whether the window manager says it tells a window its frame before
// mapping it (_NET_REQUEST_FRAME_EXTENTS among what it supports).
bool manager_tells_frames()
{
    if (!window_manager_running()) {
        return false;
    }
    std::vector<long> supported(1024);
    int count = root_values(atoms[NET_SUPPORTED], XA_ATOM, supported.data(), static_cast<int>(supported.size()));
    return std::find(supported.begin(), supported.begin() + count,
                     static_cast<long>(atoms[NET_REQUEST_FRAME_EXTENTS])) != supported.begin() + count;
}

bool read_frame_extents(frame_extents* frame)
{
    long sides[4] = {};
    if (window_values(x11.window, atoms[NET_FRAME_EXTENTS], XA_CARDINAL, sides, 4) != 4) {
        return false;
    }
    *frame = frame_extents{to_int32(sides[0]), to_int32(sides[1]), to_int32(sides[2]), to_int32(sides[3])};
    return true;
}

// How long the manager may take to tell the frame before the window opens
// without it: a guard against a manager that never answers, not a delay.
constexpr int FRAME_ANSWER_MS = 1000;

// Asks the window manager for the frame it will put round the (unmapped)
// window and waits for the answer, leaving every other event queued. False
// where no manager says it answers, or none answered in time.
bool ask_frame_extents(frame_extents* frame)
{
    if (!manager_tells_frames()) {
        return false;
    }
    // The answer is a change of the window's property: watched for only
    // while waiting, the window's own events as they were.
    x11_events_to_xlib(); // the answer is looked for in Xlib's queue
    XWindowAttributes attributes{};
    XGetWindowAttributes(x11.display, x11.window, &attributes);
    long mask = attributes.your_event_mask;
    XSelectInput(x11.display, x11.window, mask | PropertyChangeMask);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = x11.window;
    request.xclient.message_type = atoms[NET_REQUEST_FRAME_EXTENTS];
    request.xclient.format = 32;
    XSendEvent(x11.display, DefaultRootWindow(x11.display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(x11.display);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FRAME_ANSWER_MS);
    bool answered = false;
    while (!answered) {
        XEvent event;
        while (!answered && XCheckTypedWindowEvent(x11.display, x11.window, PropertyNotify, &event)) {
            answered = event.xproperty.atom == atoms[NET_FRAME_EXTENTS] && read_frame_extents(frame);
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (answered || left.count() <= 0 || ending_signal_arrived()) {
            break; // an ending signal is acted on once the window is open
        }
        pollfd watched[2] = {{XConnectionNumber(x11.display), POLLIN, 0}, {ending_signal_fd(), POLLIN, 0}};
        ::poll(watched, ending_signal_fd() >= 0 ? 2 : 1, static_cast<int>(left.count()) + 1);
    }
    XSelectInput(x11.display, x11.window, mask);
    return answered;
}

// Where the window opens with this frame round it.
window_placement placement_for(const frame_extents& frame)
{
    return place_window(opening_monitor(list_monitors(), whole_screen()), work_area(), frame, x11.frame_width,
                        x11.picture_height);
}

// What a window with no manager covers when it is fullscreen: the monitor
// holding most of the window where it was, never all monitors, at the sizes
// the server has now (RandR may have resized the screen since the start).
screen_rect fullscreen_rectangle()
{
    return monitor_holding(list_monitors(), whole_screen(), screen_rect{saved_x, saved_y, saved_w, saved_h});
}

void cover_screen()
{
    screen_rect monitor = fullscreen_rectangle();
    XMoveResizeWindow(x11.display, x11.window, monitor.x, monitor.y, static_cast<unsigned>(monitor.width),
                      static_cast<unsigned>(monitor.height));
    XRaiseWindow(x11.display, x11.window);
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
    screen_opened chosen = open_screen(std::getenv("MINEHUNT_SCREEN"), "MINEHUNT_SCREEN");
    adapter = chosen.adapter;
    x11.shape = chosen.shape;
    x11.frame_height = chosen.frame_height;
    x11.picture_height = chosen.picture_height;
    if (!pick_visual()) {
        *why = "cannot draw into the window: the display has no TrueColor visual";
        return HOST_ADAPTER_NONE;
    }

    // The largest whole scale whose window fits the work area on the first
    // monitor, centred there: first as if without a frame, then, once the
    // window manager has told the frame it puts round the window, with it.
    int screen = DefaultScreen(x11.display);
    window_placement placed = placement_for(frame_extents{});
    x11.width = placed.client.width;
    x11.height = placed.client.height;
    int32_t x = placed.outer.x, y = placed.outer.y;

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
    frame_extents frame{};
    if (ask_frame_extents(&frame)) {
        // The window's place is its frame's top left corner (the
        // north-west gravity of its size hints).
        placed = placement_for(frame);
        x11.width = placed.client.width;
        x11.height = placed.client.height;
        x = placed.outer.x;
        y = placed.outer.y;
        XMoveResizeWindow(x11.display, x11.window, x, y, static_cast<unsigned>(x11.width),
                          static_cast<unsigned>(x11.height));
        set_size_hints(x, y);
    }
    // The root's own size changes (RandR) come as its ConfigureNotify.
    XSelectInput(x11.display, x11.root, StructureNotifyMask);
    saved_x = x;
    saved_y = y;
    saved_w = x11.width;
    saved_h = x11.height;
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
    x11_send_requests();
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
    x11_send_requests();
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
    if (self_fullscreen) {
        // Made by hand, undone by hand, whether a manager has come since
        // or not.
        back_to_windowed_place();
        self_fullscreen = false;
    } else if (window_manager_running()) {
        if (!state_says_fullscreen()) {
            save_windowed_place();
        }
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = x11.window;
        event.xclient.message_type = atoms[NET_WM_STATE];
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // toggle
        event.xclient.data.l[1] = static_cast<long>(atoms[NET_WM_STATE_FULLSCREEN]);
        event.xclient.data.l[3] = 1; // asked by the application itself
        XSendEvent(x11.display, x11.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else if (state_says_fullscreen()) {
        // Made fullscreen by a manager that has gone since: the window
        // still covers the screen, and goes back to where it was before.
        // The state is the manager's to keep, and none keeps it now.
        XDeleteProperty(x11.display, x11.window, atoms[NET_WM_STATE]);
        back_to_windowed_place();
    } else {
        // With no manager the window is a child of the root: its place is
        // where the server put it, asked for directly.
        save_windowed_place();
        cover_screen();
        self_fullscreen = true;
    }
    x11_send_requests();
}

void window_configured(int32_t width, int32_t height)
{
    if (width != x11.width || height != x11.height) {
        x11.width = width;
        x11.height = height;
        repaint_window();
    }
}

void window_mapped(bool mapped)
{
    x11.viewable = mapped; // once mapped, the exposure that follows paints it
    // A manager gives the keyboard to the windows it maps. With none the
    // focus stays where it was, by default on whatever window the pointer
    // is over, and keys would reach the game only while the pointer is on
    // its window. The window may be unmapped again before the request
    // arrives, which the server refuses: nothing to end the game over.
    if (x11.window == 0 || !x11.viewable || window_manager_running()) {
        return;
    }
    without_errors([] { XSetInputFocus(x11.display, x11.window, RevertToParent, CurrentTime); });
}

void follow_screen_size()
{
    if (x11.window != 0 && self_fullscreen) {
        cover_screen();
        x11_send_requests();
    }
}

window_layout current_layout()
{
    return layout_picture(std::max<int32_t>(x11.width, 1), std::max<int32_t>(x11.height, 1), x11.frame_width,
                          x11.picture_height);
}
