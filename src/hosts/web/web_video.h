// What the web host's input side needs from its display: a look, at every
// poll, whether the canvas lost its picture and the frame must be drawn again.
#pragma once

// Asks the platform to present again when the browser has given the
// canvas back after taking its pixels away (to save memory, or after its
// graphics process failed).
void web_video_poll();
