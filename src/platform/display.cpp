// Showing the picture: keeps the frame as last presented and, when the
// framebuffer or the pointer changed, brings it up to date only where
// something changed (the pixels drawn that differ, where the pointer was,
// where it is now) and hands it to the host with those boxes. A pointer move then costs two
// small boxes, and a flood fill of hundreds of squares still one present.
#include "platform/display.h"

#include <algorithm>
#include <cstring>

#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/mouse_driver.h"
#include "platform/pointer.h"

namespace {

// The frame as the host shows it; valid while presented_once.
uint8_t shown[SCREEN_WIDTH * SCREEN_MAX_HEIGHT];
bool presented_once = false;
bool repaint_wanted = false;
uint32_t presented_changes = 0;

// Where the pointer was painted into shown, if it was.
bool shown_pointer = false;
int16_t shown_pointer_x = 0, shown_pointer_y = 0;

host_box pointer_box(int16_t x, int16_t y)
{
    auto clip = [](int value, int high) { return static_cast<int16_t>(std::clamp(value, 0, high)); };
    return host_box{clip(x, SCREEN_WIDTH), clip(y, screen_height), clip(x + POINTER_WIDTH, SCREEN_WIDTH),
                    clip(y + POINTER_HEIGHT, screen_height)};
}

bool is_empty(const host_box& box)
{
    return box.x0 >= box.x1 || box.y0 >= box.y1;
}

bool overlap(const host_box& a, const host_box& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

host_box joined(const host_box& a, const host_box& b)
{
    return host_box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The part of a drawn box whose pixels really differ from what is shown:
// a new game redraws a board that looks as the last one did, and a host
// then has nothing to convert and send. Empty when nothing differs.
host_box really_changed(const host_box& box)
{
    host_box tight{box.x1, box.y1, box.x0, box.y0};
    auto width = static_cast<size_t>(box.x1 - box.x0);
    for (int y = box.y0; y < box.y1; y++) {
        size_t start = static_cast<size_t>(y) * SCREEN_WIDTH + static_cast<size_t>(box.x0);
        const uint8_t* now = framebuffer + start;
        const uint8_t* before = shown + start;
        if (std::memcmp(now, before, width) == 0) {
            continue;
        }
        int left = 0, right = static_cast<int>(width) - 1;
        while (now[left] == before[left]) {
            left++;
        }
        while (now[right] == before[right]) {
            right--;
        }
        tight.x0 = std::min(tight.x0, static_cast<int16_t>(box.x0 + left));
        tight.x1 = std::max(tight.x1, static_cast<int16_t>(box.x0 + right + 1));
        tight.y0 = std::min(tight.y0, static_cast<int16_t>(y));
        tight.y1 = static_cast<int16_t>(y + 1);
    }
    return tight;
}

// Copies a box of the framebuffer into the shown frame.
void copy_box(const host_box& box)
{
    for (int y = box.y0; y < box.y1; y++) {
        size_t start = static_cast<size_t>(y) * SCREEN_WIDTH + static_cast<size_t>(box.x0);
        std::memcpy(shown + start, framebuffer + start, static_cast<size_t>(box.x1 - box.x0));
    }
}

// Adds a box to the list, joining it with any box it overlaps, so the
// host is never handed the same pixel twice.
void add_box(host_box* boxes, int16_t& count, host_box box)
{
    if (is_empty(box)) {
        return;
    }
    for (int i = 0; i < count;) {
        if (overlap(boxes[i], box)) {
            box = joined(boxes[i], box);
            boxes[i] = boxes[--count];
            i = 0;
        } else {
            i++;
        }
    }
    boxes[count++] = box;
}

} // namespace

void compose_frame(uint8_t* out)
{
    std::memcpy(out, framebuffer, static_cast<size_t>(SCREEN_WIDTH) * static_cast<size_t>(screen_height));
    if (pointer_painted()) {
        paint_pointer(out, screen_height, pointer_x(), pointer_y());
    }
}

bool display_changed()
{
    return !presented_once || repaint_wanted || presented_changes != frame_changes;
}

void display_present()
{
    if (screen_height == 0 || !display_changed()) {
        return;
    }
    host_box whole{0, 0, SCREEN_WIDTH, screen_height};
    host_box boxes[3];
    int16_t count = 0;
    bool pointer_now = pointer_painted();
    if (!presented_once || repaint_wanted) {
        compose_frame(shown);
        boxes[count++] = whole;
    } else {
        host_box drawn{frame_drawn.x0, frame_drawn.y0, frame_drawn.x1, frame_drawn.y1};
        if (!is_empty(drawn)) {
            add_box(boxes, count, really_changed(drawn));
        }
        if (shown_pointer) {
            add_box(boxes, count, pointer_box(shown_pointer_x, shown_pointer_y));
        }
        if (pointer_now) {
            add_box(boxes, count, pointer_box(pointer_x(), pointer_y()));
        }
        for (int i = 0; i < count; i++) {
            copy_box(boxes[i]);
        }
        if (pointer_now) {
            paint_pointer(shown, screen_height, pointer_x(), pointer_y());
        }
    }
    shown_pointer = pointer_now;
    shown_pointer_x = pointer_x();
    shown_pointer_y = pointer_y();
    frame_drawn = frame_box{0, 0, 0, 0};
    presented_changes = frame_changes;
    presented_once = true;
    repaint_wanted = false;
    if (count > 0) {
        host_present(host_frame{shown, SCREEN_WIDTH, screen_height, palette, boxes, count});
    }
}

void post_repaint()
{
    repaint_wanted = true;
}

void display_reset()
{
    presented_once = false;
    repaint_wanted = false;
    shown_pointer = false;
    frame_drawn = frame_box{0, 0, 0, 0};
}
