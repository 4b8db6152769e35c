// The program's layer over the mouse driver: one driver call per routine,
// the last reading in three program-wide values, and the board confinement.
#pragma once

#include <cstdint>

extern int16_t mouse_x;        // pixels, as of the last mouse_read
extern int16_t mouse_y;
extern uint16_t mouse_buttons; // bit 0 left, bit 1 right, further bits further buttons

int16_t mouse_reset(); // 0 when no driver answered
void mouse_show();
void mouse_hide();
void mouse_read();
void mouse_set_xrange(int16_t min, int16_t max);
void mouse_set_yrange(int16_t min, int16_t max);

// Keeps the pointer on the board: two pixels inside its last column and row.
void mouse_confine();
