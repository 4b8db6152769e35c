// The game window's pointer buttons on our own X connection. SDL's
// connection stops asking for button and motion events on the window and
// ours asks for them instead (X lets one client at a time have button
// presses). host_poll then reads our connection only while the mouse driver
// has room, so whatever the game cannot take yet stays in the X server;
// SDL reads everything its connection holds into a queue that drops what
// does not fit. SDL may still see motion through the input extension it
// selects; that is harmless, since every button event carries its place.
#include "hosts/sdl/sdl_x11_pointer.h"

#ifdef MINEHUNT_X11
#include <SDL.h>

#include "hosts/sdl/sdl_translate.h"
#include "hosts/sdl/sdl_video.h"

namespace {

constexpr long POINTER_EVENTS = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr long ALL_POINTER_EVENTS = POINTER_EVENTS | PointerMotionHintMask | ButtonMotionMask | Button1MotionMask |
                                    Button2MotionMask | Button3MotionMask | Button4MotionMask | Button5MotionMask;

Display* connection = nullptr;
Window attached_window = 0;
bool select_failed = false;

int note_select_error(Display*, XErrorEvent*)
{
    select_failed = true;
    return 0;
}

// SDL's numbering of X's buttons: 1 left, 2 middle, 3 right, 4 to 7 the
// wheel (not buttons at all), 8 and on the side buttons from SDL_BUTTON_X1.
int sdl_button(unsigned x_button)
{
    if (x_button >= 4 && x_button <= 7) {
        return 0;
    }
    return x_button > 7 ? static_cast<int>(x_button) - (8 - SDL_BUTTON_X1) : static_cast<int>(x_button);
}

// Hands one event over; a button at a new position goes in two steps (the
// move, then the button once the driver has room again), so the event is
// put back in front of the queue after the first.
void hand_over(XEvent& xevent)
{
    SDL_Event event{};
    if (xevent.type == MotionNotify) {
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = game_window_id();
        event.motion.x = xevent.xmotion.x;
        event.motion.y = xevent.xmotion.y;
    } else if (xevent.type == ButtonPress || xevent.type == ButtonRelease) {
        int button = sdl_button(xevent.xbutton.button);
        if (button == 0) {
            return;
        }
        bool down = xevent.type == ButtonPress;
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = game_window_id();
        event.button.button = static_cast<Uint8>(button);
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = xevent.xbutton.x;
        event.button.y = xevent.xbutton.y;
    } else {
        return;
    }
    if (translate_position_first(event)) {
        XPutBackEvent(connection, &xevent);
        return;
    }
    translate_sdl_event(event);
}

} // namespace

bool x11_pointer_attach(Display* sdl_display, Window window)
{
    if (window == attached_window) {
        return connection != nullptr;
    }
    attached_window = window;
    if (connection == nullptr) {
        connection = XOpenDisplay(DisplayString(sdl_display));
        if (connection == nullptr) {
            return false;
        }
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(sdl_display, window, &attributes) == 0) {
        return false;
    }
    long sdl_mask = attributes.your_event_mask;
    XSelectInput(sdl_display, window, sdl_mask & ~ALL_POINTER_EVENTS);
    XSync(sdl_display, False);

    // A refusal (another client holding the presses) leaves SDL as it was.
    select_failed = false;
    XErrorHandler previous = XSetErrorHandler(note_select_error);
    XSelectInput(connection, window, POINTER_EVENTS);
    XSync(connection, False);
    XSetErrorHandler(previous);
    if (select_failed) {
        XSelectInput(sdl_display, window, sdl_mask);
        XSync(sdl_display, False);
        attached_window = 0;
        return false;
    }
    return true;
}

bool x11_pointer_take_one(bool read_connection)
{
    if (connection == nullptr || attached_window == 0) {
        return false;
    }
    int mode = read_connection ? QueuedAfterReading : QueuedAlready;
    while (XEventsQueued(connection, mode) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        if (event.xany.window != attached_window) {
            continue; // for a window of ours already gone
        }
        hand_over(event);
        return true;
    }
    return false;
}

bool x11_pointer_pending()
{
    return connection != nullptr && attached_window != 0 && XPending(connection) > 0;
}

int x11_pointer_fd()
{
    return connection != nullptr && attached_window != 0 ? ConnectionNumber(connection) : -1;
}
#endif
