// The input fuzz targets' shared check and stand-ins (host_input_check.h):
// the host calls they do not fuzz, and the readings judged against the
// model of what the events said.
#include "host_input_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/mouse_driver.h"

// ---- What the rest of the host would provide ---------------------------------

bool host_pointer_present()
{
    return true;
}
bool host_video_init(const char**)
{
    return true;
}
host_adapter host_video_open(const char**)
{
    return HOST_ADAPTER_VGA;
}
void host_video_close() {}
void host_present(const host_frame&) {}
void host_awaiting_key(bool) {}
void host_pointer_range(int16_t, int16_t, int16_t, int16_t) {}
void host_exit(int status)
{
    throw program_ended{status};
}

// ---- The check -------------------------------------------------------------------

void fail(const char* what)
{
    std::fprintf(stderr, "host input fault: %s\n", what);
    std::abort();
}

void button_model::press(driver_button button, bool down)
{
    if (button == NO_BUTTON) {
        return;
    }
    uint16_t bit = static_cast<uint16_t>(1u << button);
    uint16_t now = down ? (buttons | bit) : (buttons & ~bit);
    if (now != buttons) {
        masks.push_back(now);
    }
    buttons = now;
}

void start_mouse_driver()
{
    mouse_registers reset{};
    mouse_driver(reset);
    mouse_registers show{};
    show.ax = 1;
    mouse_driver(show);
}

namespace {

mouse_registers read_driver()
{
    mouse_registers regs{};
    regs.ax = 3;
    mouse_driver(regs);
    return regs;
}

} // namespace

void reading_check::check_reading(uint16_t buttons)
{
    // Each reading shows the buttons as some button event left them, never
    // an earlier one than the reading before.
    const std::vector<uint16_t>& masks = model_.masks;
    bool unchanged = seen_ > 0 ? masks[seen_ - 1] == buttons : buttons == 0;
    if (unchanged) {
        return;
    }
    size_t at = seen_;
    while (at < masks.size() && masks[at] != buttons) {
        at++;
    }
    // A chord pressed in one burst may reach one reading whole: up to five
    // changes, one a button. More is a loss.
    if (at == masks.size() || at - seen_ >= 5) {
        fail("a reading showed buttons no event in order left them in, or skipped changes");
    }
    seen_ = at + 1;
}

bool reading_check::play_passes(int readings, bool expect_end, const host_backlog& host)
{
    for (;;) {
        try {
            key_waiting();
        } catch (const program_ended& end) {
            if (!expect_end || end.status != 0) {
                fail("the program ended without the event that closes it, or not with status 0");
            }
            return true;
        }
        if (host.holds_read_events() && !input_full()) {
            fail("a poll stopped with events read and room in the driver");
        }
        host.present();
        bool all_taken = host.all_taken();
        for (int r = 0; r < readings || (all_taken && mouse_events_queued()); r++) {
            check_reading(read_driver().bx);
        }
        if (all_taken && !mouse_events_queued()) {
            break;
        }
    }
    while (key_waiting() != 0) {
        key_read();
    }
    return false;
}

void reading_check::check_end() const
{
    // A change the driver applied unseen leaves the readings short of the
    // last one.
    if (seen_ != model_.masks.size()) {
        fail("the readings missed button changes");
    }
    mouse_registers regs = read_driver();
    int16_t x = std::clamp<int16_t>(model_.x, 0, 639);
    int16_t y = std::clamp<int16_t>(model_.y, 0, 479); // the reset's range, the taller screen's
    if (regs.bx != model_.buttons || static_cast<int16_t>(regs.cx) != x || static_cast<int16_t>(regs.dx) != y) {
        fail("the driver does not hold what the last events said");
    }
}
