// Showing the picture: gathers the host's input and, when the framebuffer or
// the pointer changed since the last present, composes the frame (the
// driver's pointer painted over the framebuffer) and hands it to the host.
// Presenting at every input check shows a change right away, while a flood
// fill of hundreds of squares still costs one present.
#include "platform/display.h"

#include <cstring>

#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/mouse_driver.h"
#include "platform/pointer.h"

static uint8_t composed[SCREEN_WIDTH * SCREEN_MAX_HEIGHT];
static uint32_t presented_changes = 0;
static bool presented_once = false;
static bool repaint_wanted = false;

void compose_frame(uint8_t* out)
{
    std::memcpy(out, framebuffer, static_cast<size_t>(SCREEN_WIDTH) * static_cast<size_t>(screen_height));
    if (pointer_visible()) {
        paint_pointer(out, screen_height, pointer_x(), pointer_y());
    }
}

void display_poll()
{
    host_poll();
    if (screen_height == 0) {
        return;
    }
    if (presented_once && !repaint_wanted && presented_changes == frame_changes) {
        return;
    }
    compose_frame(composed);
    host_present(composed, SCREEN_WIDTH, screen_height, palette);
    presented_changes = frame_changes;
    presented_once = true;
    repaint_wanted = false;
}

void post_repaint()
{
    repaint_wanted = true;
}

void display_reset()
{
    presented_once = false;
    repaint_wanted = false;
}
