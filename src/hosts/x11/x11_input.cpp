// The X11 host's event translation: one X event of the game's window turned
// into the platform's pointer moves, button changes and key codes, or acted
// on here (a new size, an exposure, the window closed or destroyed). Apart from the
// reading of the connection, so the input fuzz target can feed it events of
// its own with no server.
#include <X11/Xlib.h>

#include "hosts/posix/posix_trace.h"
#include "hosts/x11/x11_host.h"
#include "platform/host.h"
#include "platform/input.h"

namespace {

// The position last handed to the driver, so a button there needs no move.
int16_t posted_x = 0, posted_y = 0;
bool posted_known = false;

void post_pointer_at(int32_t wx, int32_t wy)
{
    int16_t x = 0, y = 0;
    window_to_frame(current_layout(), x11.frame_height, x11.shape, wx, wy, &x, &y);
    if (posted_known && x == posted_x && y == posted_y) {
        return;
    }
    post_pointer_motion(x, y);
    posted_x = x;
    posted_y = y;
    posted_known = true;
}

// X's buttons: 1 left, 2 middle, 3 right, 4 to 7 the wheel (no buttons at
// all), 8 and 9 the side buttons. -1 for what is not a button of the game's.
int16_t game_button(unsigned x_button)
{
    switch (x_button) {
    case Button1: return 0;
    case Button2: return 2;
    case Button3: return 1;
    case 8: return 3;
    case 9: return 4;
    default: return -1;
    }
}

} // namespace

void forget_pointer_position()
{
    posted_known = false;
}

void translate_event(const XEvent& event)
{
    if (event.type == ConfigureNotify && event.xconfigure.window == x11.root && x11.root != 0) {
        follow_screen_size(); // the screen's own size changed
        return;
    }
    if (event.xany.window != x11.window && event.type != MappingNotify) {
        return; // left over from a window already closed
    }
    switch (event.type) {
    case MotionNotify:
        trace_input("move");
        post_pointer_at(event.xmotion.x, event.xmotion.y);
        return;
    case EnterNotify:
    case LeaveNotify:
        // Where the pointer crossed in or out: with no button held the
        // window sees no motion outside it, so a pointer that leaves in one
        // jump is last seen here.
        trace_input("move");
        post_pointer_at(event.xcrossing.x, event.xcrossing.y);
        return;
    case ButtonPress:
    case ButtonRelease: {
        int16_t button = game_button(event.xbutton.button);
        if (button < 0) {
            return;
        }
        trace_input(event.type == ButtonPress ? "down" : "up");
        post_pointer_at(event.xbutton.x, event.xbutton.y);
        post_button(button, event.type == ButtonPress);
        return;
    }
    case KeyPress:
        trace_input("key");
        translate_key(event.xkey);
        return;
    case KeyRelease:
        release_key(event.xkey);
        return;
    case ConfigureNotify: window_configured(event.xconfigure.width, event.xconfigure.height); return;
    case Expose:
        if (event.xexpose.count == 0) {
            repaint_window(); // the last of a run of exposures
        }
        return;
    case MapNotify: window_mapped(true); return;
    case UnmapNotify: window_mapped(false); return;
    case DestroyNotify:
        if (event.xdestroywindow.window == x11.window) {
            end_window_gone(); // not by us: our own close forgets the window first
        }
        return;
    case ClientMessage:
        if (event.xclient.message_type == x11.wm_protocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == x11.wm_delete_window) {
            host_exit(0); // closing the window ends the game like Esc
        }
        return;
    case MappingNotify:
        XRefreshKeyboardMapping(const_cast<XMappingEvent*>(&event.xmapping));
        forget_keyboard_mapping();
        return;
    default: return;
    }
}
