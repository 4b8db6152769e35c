// The pointer's arrow, drawn over the frame the host is given, never into
// the framebuffer: drawing under the pointer then needs no saving and
// restoring of what lies beneath it.
#include "platform/pointer.h"

#include "platform/framebuffer.h"

// 'X' black outline, '#' white inside, '.' transparent.
static const char* const arrow[POINTER_HEIGHT] = {
    "X.........",
    "XX........",
    "X#X.......",
    "X##X......",
    "X###X.....",
    "X####X....",
    "X#####X...",
    "X######X..",
    "X#######X.",
    "X########X",
    "X#####XXXX",
    "X##X##X...",
    "X#X.X##X..",
    "XX..X##X..",
    "X....X##X.",
    ".....XXXX.",
};

void paint_pointer(uint8_t* frame, int16_t height, int16_t x, int16_t y)
{
    for (int row = 0; row < POINTER_HEIGHT; row++) {
        int py = y + row;
        if (py < 0 || py >= height) {
            continue;
        }
        for (int column = 0; column < POINTER_WIDTH; column++) {
            int px = x + column;
            char shade = arrow[row][column];
            if (px < 0 || px >= SCREEN_WIDTH || shade == '.') {
                continue;
            }
            frame[py * SCREEN_WIDTH + px] = shade == 'X' ? 0 : 15;
        }
    }
}
