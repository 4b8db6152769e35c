// Fuzz target: the X11 host's input side with no X server. The bytes decode
// into bursts of X events (pointer moves, crossings and buttons at any window
// position, keys with any modifiers, new sizes, exposures, maps, closing)
// and errors, with drawing between the passes; the few Xlib and XCB calls
// the host's reading and writing make are stood in for by a connection of
// our own that hands over what "arrived" in chunks of any size, to XCB's
// queue when XCB reads and to Xlib's when Xlib does (all of it, as Xlib
// does), with events Xlib read before the host took the reading over. The
// real host_poll, x11_send_requests and event translation feed the mouse
// driver and the console, with bursts long enough to fill the driver's
// queue. Checked: Xlib never reads the connection once the host reads it,
// nor fills its request buffer, nor writes with XCB owning the queue; the
// connection is read only with nothing read left to take, and written with
// something read left only when the buffer holds enough to be written; a
// poll stops only with nothing read left or the driver full; every error
// reaches Xlib's error handling, and no error reaches the translation; the
// buttons every reading reports follow, in order, the buttons the events
// pressed and released, every change reaching a reading; at the end the
// driver holds what the last events said; only closing the window ends the
// program.
#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "host_input_check.h"

// Xlib's own header for its display's fields, its conversion of events and
// its writing; it defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

#include "hosts/x11/x11_host.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/mouse_driver.h"

namespace {

// The connection: events the server has sent that nobody has read yet,
// those Xlib has read into its queue, and those XCB has. XCB's read takes
// the next chunk_size of them; Xlib reads for as long as there are more.
// An error is an event of type 0 here.
std::deque<XEvent> unread, queued, xcb_queued;
size_t chunk_size = 1;
bool xcb_owns = false;
size_t handed_out = 0, converted = 0; // XCB's events handed to the host, and turned or reported since
size_t errors_sent = 0, errors_reported = 0;
bool making_room = false; // a request of the host's needs room in the buffer

// Xlib's display: its request buffer is all the host looks into.
constexpr size_t BUFFER_BYTES = 16384;
_XDisplay display_record{};
char request_buffer[BUFFER_BYTES];

size_t read_not_taken()
{
    return xcb_queued.size() + (handed_out - converted);
}

void xcb_read()
{
    for (size_t i = 0; i < chunk_size && !unread.empty(); i++) {
        xcb_queued.push_back(unread.front());
        unread.pop_front();
    }
}

// Xlib reading the connection: what XCB holds, then everything sent.
void xlib_read()
{
    if (xcb_owns) {
        return; // Xlib reads nothing while XCB owns the queue
    }
    if (!xcb_queued.empty() || !unread.empty()) {
        if (handed_out > 0) {
            fail("Xlib read the connection after the host took the reading over");
        }
    }
    for (std::deque<XEvent>* from : {&xcb_queued, &unread}) {
        for (const XEvent& event : *from) {
            if (event.type == 0) {
                errors_reported++; // Xlib reports it as it reads
            } else {
                queued.push_back(event);
            }
        }
        from->clear();
    }
}

// An event of XCB's as the wire has it: the type, the window of a motion
// at byte 12, and here the whole XEvent after it for the converter.
struct wire_event {
    xcb_generic_event_t head;
    XEvent event;
};

Bool convert_wire(Display*, XEvent* out, xEvent* in)
{
    const auto* wire = reinterpret_cast<const wire_event*>(in);
    converted++;
    *out = wire->event;
    return True;
}

Bool unknown_wire(Display*, XEvent*, xEvent*)
{
    converted++;
    return False;
}

using wire_proc = Bool (*)(Display*, XEvent*, xEvent*);
wire_proc converters[128] = {};

xcb_generic_event_t* hand_out(bool reading)
{
    if (!xcb_owns) {
        fail("XCB's queue read with Xlib owning it");
    }
    if (xcb_queued.empty() && reading) {
        if (read_not_taken() > 0) {
            fail("the connection read with an event read and not taken");
        }
        xcb_read();
    }
    if (xcb_queued.empty()) {
        return nullptr;
    }
    auto* wire = static_cast<wire_event*>(std::calloc(1, sizeof(wire_event)));
    wire->event = xcb_queued.front();
    xcb_queued.pop_front();
    wire->head.response_type = static_cast<uint8_t>(wire->event.type);
    if (wire->event.type == MotionNotify) {
        reinterpret_cast<xcb_motion_notify_event_t*>(&wire->head)->event =
            static_cast<xcb_window_t>(wire->event.xmotion.window);
    }
    handed_out++;
    return &wire->head;
}

// A request of `bytes` drawn into Xlib's buffer, as Xlib's own request
// macros do: one that does not fit makes Xlib write the buffer itself.
void draw(size_t bytes)
{
    _XDisplay& d = display_record;
    if (d.bufptr + std::min(bytes, BUFFER_BYTES) > d.bufmax) {
        fail(xcb_owns ? "Xlib's request buffer filled with XCB owning the queue"
                      : "Xlib's request buffer filled: Xlib reads after writing it");
    }
    if (bytes >= BUFFER_BYTES) {
        if (xcb_owns || d.bufptr != d.buffer) {
            fail("a request larger than Xlib's buffer made without room, or with XCB owning the queue");
        }
        return; // written at once
    }
    d.bufptr += bytes;
}

// The keyboard: a keysym at level 0 and an XKB name for each keycode, from
// a list of the keys that matter (letters, digits, the ones with codes of
// their own, the keypad, the modifiers, F11 and Enter with Alt, keys of
// other layouts found by their name, a dead key, a key of no name).
struct fuzz_key {
    KeySym keysym;
    const char* name;
};
constexpr fuzz_key KEYS[] = {
    {XK_a, "AC01"},          {XK_q, "AD01"},          {XK_z, "AB01"},
    {XK_1, "AE01"},          {XK_0, "AE10"},          {XK_space, "SPCE"},
    {XK_minus, "AE11"},      {XK_Escape, "ESC"},      {XK_Return, "RTRN"},
    {XK_KP_Enter, "KPEN"},   {XK_Tab, "TAB"},         {XK_BackSpace, "BKSP"},
    {XK_F1, "FK01"},         {XK_F4, "FK04"},         {XK_F11, "FK11"},
    {XK_F12, "FK12"},        {XK_Up, "UP"},           {XK_Delete, "DELE"},
    {XK_KP_Home, "KP7"},     {XK_KP_7, "KP7"},        {XK_KP_Decimal, "KPDL"},
    {XK_Alt_L, "LALT"},      {XK_Shift_L, "LFSH"},    {XK_Control_L, "LCTL"},
    {XK_Num_Lock, "NMLK"},   {XK_ISO_Level3_Shift, "RALT"},
    {XK_eacute, "AE02"},     {0x01000416, "AC06"},    {XK_dead_circumflex, "AD11"},
    {XK_udiaeresis, ""},
};
constexpr int KEY_COUNT = sizeof KEYS / sizeof KEYS[0];

KeySym keysym_of(unsigned keycode)
{
    return keycode >= 8 ? KEYS[(keycode - 8) % KEY_COUNT].keysym : NoSymbol;
}

} // namespace

// ---- The Xlib calls the host's input side makes ----------------------------

extern "C" {

int XEventsQueued(Display*, int mode)
{
    if (xcb_owns) {
        return 0;
    }
    if (queued.empty() && mode != QueuedAlready) {
        xlib_read();
    }
    return static_cast<int>(queued.size());
}

int XPending(Display* display)
{
    return XEventsQueued(display, QueuedAfterFlush);
}

int XFlush(Display*)
{
    fail("XFlush: Xlib reads after writing");
}

int XNextEvent(Display*, XEvent* event)
{
    if (xcb_owns) {
        fail("XNextEvent with XCB owning the queue: the real one would block");
    }
    if (queued.empty()) {
        xlib_read();
    }
    if (queued.empty()) {
        fail("XNextEvent with nothing to read: the real one would block");
    }
    *event = queued.front();
    queued.pop_front();
    return 0;
}

int XPeekEvent(Display*, XEvent* event)
{
    if (xcb_owns) {
        fail("XPeekEvent with XCB owning the queue: the real one would block");
    }
    if (queued.empty()) {
        xlib_read();
    }
    if (queued.empty()) {
        fail("XPeekEvent with nothing to read: the real one would block");
    }
    *event = queued.front();
    return 0;
}

// A round trip: its reply comes after everything sent before it, all read
// on the way.
int XSync(Display*, Bool)
{
    if (xcb_owns) {
        while (!unread.empty()) {
            xcb_read();
        }
    } else {
        xlib_read();
    }
    display_record.last_request_read = display_record.request;
    return 0;
}

int XPutBackEvent(Display*, XEvent* event)
{
    queued.push_front(*event);
    return 0;
}

void XSetEventQueueOwner(Display*, XEventQueueOwner owner)
{
    xcb_owns = owner == XCBOwnsEventQueue;
}

xcb_connection_t* XGetXCBConnection(Display*)
{
    return reinterpret_cast<xcb_connection_t*>(&xcb_queued); // never looked into
}

xcb_generic_event_t* xcb_poll_for_event(xcb_connection_t*)
{
    return hand_out(true);
}

xcb_generic_event_t* xcb_poll_for_queued_event(xcb_connection_t*)
{
    return hand_out(false);
}

int xcb_connection_has_error(xcb_connection_t*)
{
    return 0;
}

wire_proc XESetWireToEvent(Display*, int type, wire_proc proc)
{
    wire_proc old = converters[type];
    converters[type] = proc != nullptr ? proc : unknown_wire;
    return old;
}

int _XError(Display*, xError* error)
{
    if (error->type != 0) {
        fail("an event reported as an error");
    }
    converted++;
    errors_reported++;
    return 0;
}

// Xlib writing its buffer: XCB reads a buffer's worth meanwhile if events
// have come, into its own queue.
void _XSend(Display*, const char*, long)
{
    _XDisplay& d = display_record;
    if (xcb_owns) {
        fail("Xlib wrote with XCB owning the queue: it keeps a note of each request until a round trip");
    }
    if (read_not_taken() > 0 && d.bufptr - d.buffer < 4096 && !making_room) {
        fail("what was drawn written with events read and not taken, with room left in the buffer");
    }
    d.bufptr = d.buffer;
    xcb_read();
}

int XConnectionNumber(Display*)
{
    return -1;
}

KeySym XLookupKeysym(XKeyEvent* event, int index)
{
    return index == 0 ? keysym_of(event->keycode) : NoSymbol;
}

int XLookupString(XKeyEvent* event, char* text, int length, KeySym* keysym, XComposeStatus*)
{
    KeySym sym = keysym_of(event->keycode);
    if ((event->state & ShiftMask) != 0 && sym >= XK_a && sym <= XK_z) {
        sym = sym - XK_a + XK_A;
    }
    *keysym = sym;
    if (length > 0 && sym < 0x100) {
        text[0] = static_cast<char>(sym);
        return 1;
    }
    return 0;
}

int XRefreshKeyboardMapping(XMappingEvent*)
{
    return 0;
}

// Mod1 Alt, Mod2 NumLock, Mod5 AltGr: keycodes of those keysyms.
XModifierKeymap* XGetModifierMapping(Display*)
{
    auto* map = static_cast<XModifierKeymap*>(std::calloc(1, sizeof(XModifierKeymap)));
    map->max_keypermod = 1;
    map->modifiermap = static_cast<KeyCode*>(std::calloc(8, sizeof(KeyCode)));
    auto code_of = [](KeySym sym) {
        for (int i = 0; i < KEY_COUNT; i++) {
            if (KEYS[i].keysym == sym) {
                return static_cast<KeyCode>(8 + i);
            }
        }
        return KeyCode{0};
    };
    map->modifiermap[0] = code_of(XK_Shift_L);
    map->modifiermap[2] = code_of(XK_Control_L);
    map->modifiermap[3] = code_of(XK_Alt_L);
    map->modifiermap[4] = code_of(XK_Num_Lock);
    map->modifiermap[7] = code_of(XK_ISO_Level3_Shift);
    return map;
}

int XFreeModifiermap(XModifierKeymap* map)
{
    std::free(map->modifiermap);
    std::free(map);
    return 0;
}

KeySym XkbKeycodeToKeysym(Display*, KeyCode keycode, int, int)
{
    return keysym_of(keycode);
}

// The keyboard's description, with the keycodes' names alone.
XkbDescPtr XkbGetMap(Display*, unsigned int, unsigned int)
{
    auto* keyboard = static_cast<XkbDescPtr>(std::calloc(1, sizeof(XkbDescRec)));
    keyboard->min_key_code = 8;
    keyboard->max_key_code = 255;
    return keyboard;
}

Status XkbGetNames(Display*, unsigned int which, XkbDescPtr keyboard)
{
    if ((which & XkbKeyNamesMask) != 0 && keyboard->names == nullptr) {
        keyboard->names = static_cast<XkbNamesPtr>(std::calloc(1, sizeof(XkbNamesRec)));
        keyboard->names->keys = static_cast<XkbKeyNamePtr>(std::calloc(256, sizeof(XkbKeyNameRec)));
        for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; code++) {
            std::strncpy(keyboard->names->keys[code].name, KEYS[(code - 8) % KEY_COUNT].name, XkbKeyNameLength);
        }
    }
    return Success;
}

void XkbFreeKeyboard(XkbDescPtr keyboard, unsigned int, Bool)
{
    if (keyboard->names != nullptr) {
        std::free(keyboard->names->keys);
        std::free(keyboard->names);
    }
    std::free(keyboard);
}

// Repeats of a held key come as presses alone: the fuzzer's events may
// bring any mix of presses and releases.
Bool XkbSetDetectableAutoRepeat(Display*, Bool detectable, Bool* supported)
{
    if (supported != nullptr) {
        *supported = detectable;
    }
    return detectable;
}

} // extern "C"

// ---- What the rest of the X11 host would provide ---------------------------

x11_host x11;
int repaints = 0, fullscreen_toggles = 0;

window_layout current_layout()
{
    return layout_picture(std::max(x11.width, 1), std::max(x11.height, 1), x11.frame_width, x11.picture_height);
}
void repaint_window()
{
    repaints++;
}
void show_window_when_ready() {}
void toggle_fullscreen()
{
    fullscreen_toggles++;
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
    x11.viewable = mapped;
}
void follow_screen_size() {}
bool present_open(const char**)
{
    return true;
}
void present_close() {}
bool present_catch_up()
{
    return false;
}
int present_due_in_ms()
{
    return 0;
}
void x11_shutdown() {}
void end_window_gone()
{
    throw program_ended{4};
}
void end_display_lost()
{
    fail("the display lost");
}
void host_console_write(const char*, size_t) {}
void host_stdout_write(const char*, size_t) {}

// ---- The target ----------------------------------------------------------------

namespace {

constexpr Window GAME_WINDOW = 1;

// The model, with the window's size and screen, which place the pointer.
struct model_state : button_model {
    int32_t width = 0, height = 0; // the window, as the events configured it
    row_shape shape = row_shape::tall;
    int16_t frame_height = 480;

    void point(int wx, int wy)
    {
        window_layout at =
            layout_picture(std::max(width, 1), std::max(height, 1), 640, picture_height(frame_height, shape));
        window_to_frame(at, frame_height, shape, wx, wy, &x, &y);
    }
};

// What an X button is to the game: X numbers the left, middle and right
// buttons 1 to 3, the wheel 4 to 7 and the side buttons, back and forward,
// 8 and 9.
driver_button driver_button_of(unsigned x_button)
{
    switch (x_button) {
    case Button1: return LEFT_BUTTON;
    case Button2: return MIDDLE_BUTTON;
    case Button3: return RIGHT_BUTTON;
    case 8: return BACK_BUTTON;
    case 9: return FORWARD_BUTTON;
    default: return NO_BUTTON;
    }
}

XEvent button_event(bool down, unsigned button, int x, int y)
{
    XEvent event{};
    event.xbutton.type = down ? ButtonPress : ButtonRelease;
    event.xbutton.window = GAME_WINDOW;
    event.xbutton.button = button;
    event.xbutton.x = x;
    event.xbutton.y = y;
    return event;
}

// One event from the bytes; the model follows what it should do.
XEvent decode_event(byte_reader& in, model_state& model, bool& ends)
{
    XEvent event{};
    event.xany.window = GAME_WINDOW;
    uint8_t kind = in.next();
    bool near = (kind & 0x80) == 0;
    switch (kind % 8) {
    case 0:
    case 1: { // a button (4 to 7 the wheel), at a position near the frame or anywhere
        int x = near ? in.next() * 5 - 40 : in.next16();
        int y = near ? in.next() * 4 - 20 : in.next16();
        unsigned button = 1 + in.next() % 10;
        event = button_event((kind & 0x10) == 0, button, x, y);
        if (driver_button_of(button) != NO_BUTTON) {
            model.point(x, y);
            model.press(driver_button_of(button), event.type == ButtonPress);
        }
        return event;
    }
    case 2:
    case 3: { // a move, or the pointer crossing into or out of the window
        int x = near ? in.next() * 5 - 40 : in.next16();
        int y = near ? in.next() * 4 - 20 : in.next16();
        int crossing = in.next() % 4;
        event.type = crossing == 0 ? EnterNotify : crossing == 1 ? LeaveNotify : MotionNotify;
        event.xmotion.x = x; // the crossing event keeps its place where a motion event does
        event.xmotion.y = y;
        if (event.type != MotionNotify) {
            event.xcrossing.x = x;
            event.xcrossing.y = y;
        }
        model.point(x, y);
        return event;
    }
    case 4: { // a key pressed or let go, with any modifiers
        uint8_t code = in.next();
        event.type = (code & 1) != 0 ? KeyRelease : KeyPress;
        event.xkey.keycode = in.next();
        event.xkey.state = in.next();
        return event;
    }
    case 5: { // a new size, even an absurd one
        event.type = ConfigureNotify;
        event.xconfigure.width = near ? 300 + in.next() * 8 : in.next16();
        event.xconfigure.height = near ? 200 + in.next() * 6 : in.next16();
        model.width = event.xconfigure.width;
        model.height = event.xconfigure.height;
        return event;
    }
    case 6: { // exposures, mapping, the keyboard's mapping, for our window or another
        static constexpr int TYPES[] = {Expose, MapNotify, UnmapNotify, MappingNotify, 0};
        event.type = TYPES[in.next() % 5]; // 0: an error of a request of ours
        errors_sent += event.type == 0;
        event.xexpose.count = in.next() % 3;
        if ((kind & 0x10) != 0) {
            event.xany.window = GAME_WINDOW + 1;
        }
        return event;
    }
    default: { // closing, for our window or another, or another protocol's message
        event.type = ClientMessage;
        event.xclient.message_type = (kind & 0x20) ? x11.wm_protocols + 1 : x11.wm_protocols;
        event.xclient.data.l[0] = static_cast<long>((kind & 0x40) ? x11.wm_delete_window + 1 : x11.wm_delete_window);
        if ((kind & 0x10) != 0) {
            event.xany.window = GAME_WINDOW + 1;
        }
        ends = event.xany.window == GAME_WINDOW && event.xclient.message_type == x11.wm_protocols &&
               static_cast<Atom>(event.xclient.data.l[0]) == x11.wm_delete_window;
        return event;
    }
    }
}

// What a present draws between two passes: small requests, and an image
// of up to a buffer and a half.
void draw_pass(uint8_t drawing)
{
    draw(static_cast<size_t>(drawing & 15) * 150);
    if (size_t image = static_cast<size_t>(drawing >> 4 & 3) * 7000; image > 0) {
        making_room = true;
        x11_request_begin(image);
        making_room = false;
        draw(image);
        x11_request_end();
    }
    x11_send_requests();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    x11_events_to_xlib(); // the host's reading as it was before a connection was read
    unread.clear();
    queued.clear();
    xcb_queued.clear();
    xcb_owns = false;
    handed_out = converted = errors_sent = errors_reported = 0;
    for (wire_proc& converter : converters) {
        converter = convert_wire;
    }
    display_record = _XDisplay{};
    display_record.buffer = display_record.bufptr = request_buffer;
    display_record.bufmax = request_buffer + BUFFER_BYTES;
    mouse_driver_reset();
    console_reset();
    forget_pointer_position();
    forget_keyboard_mapping();
    byte_reader in{data, size};
    model_state model;
    uint8_t setup = in.next();
    x11 = x11_host{};
    x11.window = GAME_WINDOW;
    x11.display = reinterpret_cast<Display*>(&display_record);
    x11.wm_protocols = 100;
    x11.wm_delete_window = 101;
    x11.frame_height = model.frame_height = (setup & 1) ? 350 : 480;
    x11.shape = model.shape = (setup & 2) ? row_shape::square : row_shape::tall;
    x11.picture_height = picture_height(x11.frame_height, x11.shape);
    x11.width = model.width = 640 * (1 + setup / 64);
    x11.height = model.height = x11.picture_height * (1 + setup / 64);
    start_mouse_driver();

    reading_check check(model);
    bool ended = false;
    while (!in.done() && !ended) {
        // A burst: a few events, or a storm of clicks past the driver's queue.
        uint8_t head = in.next();
        chunk_size = 1 + head % 64 * 97;
        uint8_t drawing = in.next();
        // The first burst may be what Xlib read during the start's round
        // trips, before the host reads the connection itself.
        bool read_by_xlib = (setup & 4) != 0 && handed_out == 0 && xcb_queued.empty() && !xcb_owns;
        bool expect_end = false;
        if ((head & 0xC0) == 0xC0) {
            unsigned button = (head & 1) ? Button3 : Button1;
            int x = in.next() * 5 - 40, y = in.next() * 4 - 20;
            // Every click in one place, or each one somewhere else.
            int step = in.next() % 4;
            for (int i = 1 + (head & 0x3E) * 80; i > 0; i--) {
                int cx = x + (i % 3) * step * 17, cy = y + (i % 2) * step * 11;
                for (bool down : {true, false}) {
                    unread.push_back(button_event(down, button, cx, cy));
                    model.point(cx, cy);
                    model.press(driver_button_of(button), down);
                }
            }
        } else {
            for (int i = 1 + head % 16; i > 0 && !expect_end; i--) {
                unread.push_back(decode_event(in, model, expect_end));
            }
        }
        if (read_by_xlib) {
            xlib_read();
        }
        // The game's passes: a key test (which polls), a present, then
        // readings, until everything handed over has been read.
        const host_backlog host{[] { return !queued.empty() || read_not_taken() > 0; },
                                [] { return queued.empty() && read_not_taken() == 0 && unread.empty(); },
                                [drawing] { draw_pass(drawing); }};
        ended = check.play_passes(1 + in.next() % 8, expect_end, host);
    }
    if (!ended) {
        if (errors_reported != errors_sent) {
            fail("an error did not reach Xlib's error handling");
        }
        check.check_end();
    }
    return 0;
}
