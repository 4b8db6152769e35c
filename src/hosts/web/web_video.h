// What the web host's input side needs from its display: a look, at every
// poll, whether the canvas lost its picture and the frame must be drawn
// again, and the frame's height and row shape for placing the pointer.
#pragma once

#include <cstdint>

#include "hosts/common/window_layout.h"

// Asks the platform to present again when the browser has given the
// canvas back after taking its pixels away (to save memory, or after its
// graphics process failed).
void web_video_poll();

// The height of the frame the canvas shows: 480, or 350 for the EGA screen.
int16_t web_frame_height();

// How the canvas shows the frame's rows: square, or tall (the 350 rows
// repeated to 480).
row_shape web_row_shape();
