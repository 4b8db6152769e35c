// Fake pointer input through the X test extension (see fake_pointer.h).
// Xlib's macros stay in this file, away from the test framework's names.
#include "fake_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

Display* as_display(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

fake_pointer::fake_pointer(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

fake_pointer::~fake_pointer()
{
    if (display_ != nullptr) {
        XCloseDisplay(as_display(display_));
    }
}

bool fake_pointer::usable() const
{
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    return display_ != nullptr && XTestQueryExtension(as_display(display_), &event_base, &error_base, &major, &minor);
}

void fake_pointer::move_to(int x, int y)
{
    XTestFakeMotionEvent(as_display(display_), -1, x, y, CurrentTime);
}

void fake_pointer::click(unsigned button)
{
    XTestFakeButtonEvent(as_display(display_), button, True, CurrentTime);
    XTestFakeButtonEvent(as_display(display_), button, False, CurrentTime);
}

void fake_pointer::sync()
{
    XSync(as_display(display_), False);
}
