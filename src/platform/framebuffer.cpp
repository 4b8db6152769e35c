// The screen memory and the palette it is shown with.
#include "platform/framebuffer.h"

uint8_t framebuffer[SCREEN_WIDTH * SCREEN_MAX_HEIGHT];
int16_t screen_height = 0;
uint32_t frame_changes = 0;

// The standard 16 colours of the EGA/VGA text and graphics modes.
const uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
