// The screen memory and the palette it is shown with.
#include "platform/framebuffer.h"

#include <algorithm>

// Holds the picture as palette indexes and gathers whatever is noted as drawn into one bounding
// box. Each note_drawn call raises frame_changes, even when clipping leaves nothing, and widens
// frame_drawn just for what is on screen.
uint8_t framebuffer[SCREEN_WIDTH * SCREEN_MAX_HEIGHT];
int16_t screen_height = 0;
uint32_t frame_changes = 0;
frame_box frame_drawn = {0, 0, 0, 0};

void note_drawn(int x0, int y0, int x1, int y1)
{
    frame_changes++;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    // The last pixel becomes one past it: 10 to 19 is kept as 10 to 20.
    x1 = std::min(x1 + 1, static_cast<int>(SCREEN_WIDTH));
    y1 = std::min(y1 + 1, static_cast<int>(screen_height));
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    // An empty box is replaced, since merging with its zeros would stretch the result to the top
    // left corner.
    if (frame_drawn.x0 >= frame_drawn.x1) {
        frame_drawn = {static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1),
                       static_cast<int16_t>(y1)};
        return;
    }
    frame_drawn.x0 = static_cast<int16_t>(std::min<int>(frame_drawn.x0, x0));
    frame_drawn.y0 = static_cast<int16_t>(std::min<int>(frame_drawn.y0, y0));
    frame_drawn.x1 = static_cast<int16_t>(std::max<int>(frame_drawn.x1, x1));
    frame_drawn.y1 = static_cast<int16_t>(std::max<int>(frame_drawn.y1, y1));
}

// The standard 16 colours of the EGA/VGA text and graphics modes.
const uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
