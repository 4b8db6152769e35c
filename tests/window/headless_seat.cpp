// A weston module that gives the compositor one seat, with a pointer and a
// keyboard that no device drives. weston's headless backend makes no seat
// at all, and SDL 2.26's Wayland driver cannot start without one (it sets
// up the mouse of the first seat unconditionally), so the headless
// compositor of the tests loads this with --modules. Built without the
// sanitizers: weston itself is not.
#include <libweston/libweston.h>

#include <cstdlib>

// libweston exports these without declaring them in its public header (its
// backends call them as they find input devices).
extern "C" {
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor, const char* seat_name);
int weston_seat_init_pointer(struct weston_seat* seat);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
}

// weston's entry point for a module named by --modules.
extern "C" WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int*, char*[])
{
    // The compositor keeps the seat to its end; it is never freed.
    auto* seat = static_cast<weston_seat*>(std::calloc(1, sizeof(weston_seat)));
    if (seat == nullptr) {
        return -1;
    }
    weston_seat_init(seat, compositor, "default");
    weston_seat_init_pointer(seat);
    // A null keymap: the compositor's own, from its configuration.
    return weston_seat_init_keyboard(seat, nullptr) < 0 ? -1 : 0;
}
