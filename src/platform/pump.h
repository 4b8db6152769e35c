// The one place the host is polled and waited on. The key test, the mouse
// driver's reading and the blocking key read call in here; nothing else of
// the platform calls host_poll or host_wait.
#pragma once

// Gathers the host's input and presents the picture if it changed.
void pump_input();

// Before a mouse reading: when nothing is new (no pointer event or key
// queued, nothing drawn since the last present) waits for the host first,
// so the game's busy loop costs no CPU while the player does nothing.
void pump_before_reading();

// The blocking key read's wait: gathers, presents and waits until a key is
// queued. Pointer events that arrive meanwhile are applied unread.
void pump_until_key();
