// Our stand-in for the mouse driver behind software interrupt 33h. It serves
// the six functions the game calls:
//   0 reset and status, 1 show pointer, 2 hide pointer,
//   3 position and buttons, 7 horizontal range, 8 vertical range.
// The host's pointer events wait in a queue; each reading (function 3) takes
// the moves up to and including the next button change, so every press and
// release reaches at least one reading, in order, however fast they came.
// The two presses of a chord that arrived together (in one poll of the host,
// with no move between them) share a reading, as a driver sampling the
// buttons would have seen them, and so do its two releases. A release and
// another button's press are two clicks and stay two readings, so a quick
// left click followed by a right one still opens the square.
// The host reports absolute positions; the driver's position is that
// position held inside the ranges last set. A reading that finds nothing new
// first lets the pump wait for input: this is where the game's busy loop
// stops costing CPU.
#include "platform/mouse_driver.h"

#include <algorithm>

#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/pump.h"

namespace {

struct pointer_event {
    bool is_button;
    int16_t x, y;   // a move
    int16_t button; // a button change
    bool down;
    uint32_t burst; // which poll of the host brought it
};

// Room for a long burst of clicks (each a move, a press, a move, a release)
// while the game is busy drawing.
constexpr int QUEUE_SIZE = 4096;
// The most one event of a host's queue brings: a move and a button change.
// The driver counts as full while it has less room than that, so a host
// that asks before taking each event never hands over more than fits.
constexpr int WHOLE_EVENT = 2;

struct driver_state {
    bool installed = false;
    int16_t depth = 1;
    int16_t x_min = 0, x_max = SCREEN_WIDTH - 1;
    int16_t y_min = 0, y_max = SCREEN_MAX_HEIGHT - 1;
    int16_t host_x = SCREEN_WIDTH / 2, host_y = SCREEN_MAX_HEIGHT / 2; // last position the host gave
    int16_t x = SCREEN_WIDTH / 2, y = SCREEN_MAX_HEIGHT / 2;           // inside the ranges
    int16_t queued_x = host_x, queued_y = host_y; // host position once the queue is applied
    uint16_t buttons = 0;
    bool arrow_shown = true; // the host's say (post_arrow_shown), apart from the hide depth
    pointer_event queue[QUEUE_SIZE];
    int head = 0, count = 0;
    uint32_t burst = 0;
};

driver_state driver;

int16_t clamp(int16_t value, int16_t low, int16_t high)
{
    return std::min(std::max(value, low), high);
}

// Moves the driver's pointer to the host position, held inside the ranges.
void place_pointer()
{
    int16_t x = clamp(driver.host_x, driver.x_min, driver.x_max);
    int16_t y = clamp(driver.host_y, driver.y_min, driver.y_max);
    if (x != driver.x || y != driver.y) {
        driver.x = x;
        driver.y = y;
        if (driver.depth == 0) {
            frame_changes++;
        }
    }
}

void apply(const pointer_event& event)
{
    if (event.is_button) {
        uint16_t bit = static_cast<uint16_t>(1u << event.button);
        driver.buttons = event.down ? (driver.buttons | bit) : (driver.buttons & ~bit);
    } else {
        driver.host_x = event.x;
        driver.host_y = event.y;
        place_pointer();
    }
}

pointer_event take()
{
    pointer_event event = driver.queue[driver.head];
    driver.head = (driver.head + 1) % QUEUE_SIZE;
    driver.count--;
    return event;
}

void enqueue(const pointer_event& event)
{
    if (!event.is_button) {
        if (event.x == driver.queued_x && event.y == driver.queued_y) {
            return; // the host repeats the position with every button change
        }
        driver.queued_x = event.x;
        driver.queued_y = event.y;
        if (driver.count > 0) {
            pointer_event& last = driver.queue[(driver.head + driver.count - 1) % QUEUE_SIZE];
            if (!last.is_button) {
                last = event; // a move after a move: only the latest position matters
                return;
            }
        }
    }
    if (driver.count == QUEUE_SIZE) {
        // Only a host that hands over past input_full() gets here: the
        // oldest change is applied unseen rather than the newest lost.
        apply(take());
    }
    driver.queue[(driver.head + driver.count) % QUEUE_SIZE] = event;
    driver.count++;
}

void set_range(int16_t& low, int16_t& high, uint16_t a, uint16_t b)
{
    int16_t first = static_cast<int16_t>(a), second = static_cast<int16_t>(b);
    low = std::min(first, second);
    high = std::max(first, second);
    place_pointer();
    host_pointer_range(driver.x_min, driver.y_min, driver.x_max, driver.y_max);
}

const pointer_event& queued(int index)
{
    return driver.queue[(driver.head + index) % QUEUE_SIZE];
}

uint16_t button_bit(const pointer_event& event)
{
    return static_cast<uint16_t>(1u << event.button);
}

// After a reading's button changes: whether the change queued next belongs
// in the same reading. It must follow at once (a move between them means
// the pointer went elsewhere in between), come from the same burst, be of a
// button not changed yet in this reading, and go the same way (down with
// down, up with up).
bool next_change_joins(uint16_t changed, uint32_t burst, bool down)
{
    if (driver.count == 0) {
        return false;
    }
    const pointer_event& event = queued(0);
    return event.is_button && event.burst == burst && (changed & button_bit(event)) == 0 && event.down == down;
}

void read_position(mouse_registers& regs)
{
    pump_before_reading();
    uint16_t changed = 0;
    uint32_t burst = 0;
    bool down = false;
    while (driver.count > 0) {
        if (changed != 0 && !next_change_joins(changed, burst, down)) {
            break;
        }
        pointer_event event = take();
        apply(event);
        if (event.is_button) {
            changed |= button_bit(event);
            burst = event.burst;
            down = event.down;
        }
    }
    regs.bx = driver.buttons;
    regs.cx = static_cast<uint16_t>(driver.x);
    regs.dx = static_cast<uint16_t>(driver.y);
}

} // namespace

void mouse_driver(mouse_registers& regs)
{
    switch (regs.ax) {
    case 0: // reset and status: AX 0xFFFF and BX buttons when installed, else 0
        driver.installed = host_pointer_present();
        if (!driver.installed) {
            regs.ax = 0;
            regs.bx = 0;
            return;
        }
        driver.depth = 1;
        driver.buttons = 0;
        driver.x_min = 0;
        driver.x_max = SCREEN_WIDTH - 1;
        driver.y_min = 0;
        driver.y_max = SCREEN_MAX_HEIGHT - 1;
        place_pointer();
        regs.ax = 0xFFFF;
        regs.bx = 3;
        return;
    case 1: // show pointer: one level less hidden, never below visible
        if (driver.depth > 0) {
            driver.depth--;
            if (driver.depth == 0) {
                frame_changes++;
            }
        }
        return;
    case 2: // hide pointer: one level more hidden
        if (driver.depth == 0) {
            frame_changes++;
        }
        if (driver.depth < INT16_MAX) {
            driver.depth++;
        }
        return;
    case 3: // position and buttons: BX buttons, CX x, DX y
        read_position(regs);
        return;
    case 7: // horizontal range from CX to DX
        set_range(driver.x_min, driver.x_max, regs.cx, regs.dx);
        return;
    case 8: // vertical range from CX to DX
        set_range(driver.y_min, driver.y_max, regs.cx, regs.dx);
        return;
    default:
        return;
    }
}

void post_pointer_motion(int16_t x, int16_t y)
{
    enqueue(pointer_event{false, x, y, 0, false, driver.burst});
}

void post_button(int16_t button, bool down)
{
    if (button < 0 || button > 15) {
        return;
    }
    enqueue(pointer_event{true, 0, 0, button, down, driver.burst});
}

void mouse_burst_begins()
{
    driver.burst++;
}

bool mouse_events_queued()
{
    return driver.count > 0;
}

bool input_full()
{
    return QUEUE_SIZE - driver.count < WHOLE_EVENT;
}

void mouse_settle()
{
    while (driver.count > 0) {
        apply(take());
    }
}

bool pointer_visible()
{
    return driver.installed && driver.depth == 0;
}

bool pointer_painted()
{
    return pointer_visible() && driver.arrow_shown;
}

void post_arrow_shown(bool shown)
{
    if (shown != driver.arrow_shown) {
        driver.arrow_shown = shown;
        if (driver.depth == 0) {
            frame_changes++; // the arrow appears or goes at the next present
        }
    }
}

int16_t pointer_x()
{
    return driver.x;
}

int16_t pointer_y()
{
    return driver.y;
}

int16_t pointer_hide_depth()
{
    return driver.depth;
}

void mouse_driver_reset()
{
    driver = driver_state{};
}
