// The program's six mouse routines, each one call of the mouse driver with
// its function number, and the confinement of the pointer to the board.
#include "devices/mouse.h"

#include "app/app.h"
#include "platform/mouse_driver.h"
#include "view/view.h"

int16_t mouse_x = 0;
int16_t mouse_y = 0;
uint16_t mouse_buttons = 0;

int16_t mouse_reset()
{
    mouse_registers regs{0, 0, 0, 0};
    mouse_driver(regs);
    return static_cast<int16_t>(regs.ax);
}

void mouse_show()
{
    mouse_registers regs{1, 0, 0, 0};
    mouse_driver(regs);
}

void mouse_hide()
{
    mouse_registers regs{2, 0, 0, 0};
    mouse_driver(regs);
}

void mouse_read()
{
    mouse_registers regs{3, 0, 0, 0};
    mouse_driver(regs);
    mouse_buttons = regs.bx;
    mouse_x = static_cast<int16_t>(regs.cx);
    mouse_y = static_cast<int16_t>(regs.dx);
}

void mouse_set_xrange(int16_t min, int16_t max)
{
    mouse_registers regs{7, 0, static_cast<uint16_t>(min), static_cast<uint16_t>(max)};
    mouse_driver(regs);
}

void mouse_set_yrange(int16_t min, int16_t max)
{
    mouse_registers regs{8, 0, static_cast<uint16_t>(min), static_cast<uint16_t>(max)};
    mouse_driver(regs);
}

void mouse_confine()
{
    mouse_set_xrange(board_left, static_cast<int16_t>(board_left + columns * SQUARE_PITCH - 3));
    mouse_set_yrange(board_top, static_cast<int16_t>(board_top + rows * SQUARE_PITCH - 3));
}
