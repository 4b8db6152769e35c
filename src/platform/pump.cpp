// The one place the host is polled and waited on. Every service that needs
// fresh input comes through here: the key test at the top of each pass of
// the game loop, the mouse reading, and the blocking key read after a game.
// Each poll is followed by a present, so whatever a pass drew is on screen
// before the game waits; and the game waits only when nothing is new.
#include "platform/pump.h"

#include "platform/console_queue.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/mouse_driver.h"

namespace {

void poll_and_present()
{
    host_poll();
    display_present();
}

// Waits for the host; what woke it and what the next poll gathers arrived
// together.
void wait_then_poll()
{
    mouse_burst_begins();
    host_wait();
    poll_and_present();
}

} // namespace

void pump_input()
{
    mouse_burst_begins();
    poll_and_present();
}

void pump_before_reading()
{
    // A pass that repeats the previous one with the same input draws
    // nothing new, so nothing is missed by sleeping until input comes or the
    // clock's second (and with it the time line) turns.
    if (mouse_events_queued() || key_queued() || display_changed()) {
        return;
    }
    wait_then_poll();
}

void pump_until_key()
{
    bool awaiting = false;
    for (;;) {
        pump_input();
        // Nobody reads the mouse while a key is awaited: clicks made now
        // change the buttons' state but are not replayed to the next game.
        mouse_settle();
        if (key_queued()) {
            break;
        }
        if (!awaiting) {
            host_awaiting_key(true);
            awaiting = true;
        }
        wait_then_poll();
    }
    if (awaiting) {
        host_awaiting_key(false);
    }
}
