// What the web host's input side needs from its display: a look, at every
// poll, whether the canvas lost its picture and the frame must be drawn
// again, and the frame's height for placing the pointer.
#pragma once

// Asks the platform to present again when the browser has given the
// canvas back after taking its pixels away (to save memory, or after its
// graphics process failed).
void web_video_poll();

// The height of the frame on the canvas: 480, or 350 for the EGA screen.
int web_frame_height();
