// Putting the whole program back to its state at start, so a test can run
// the program again and again in one process.
#include <cstdlib>

#include "app/app.h"
#include "devices/mouse.h"
#include "field/field.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "platform/mouse_driver.h"
#include "play/play.h"

void reset_program_state()
{
    screen_maxy = 0;
    board_left = 0;
    board_top = 0;
    columns = 0;
    rows = 0;
    mine_count = 0;
    std::free(field);
    field = nullptr;
    closed_safe = 0;
    mines_left = 0;
    last_game = {false, false, 0};
    mouse_x = 0;
    mouse_y = 0;
    mouse_buttons = 0;
    graphics_reset();
    mouse_driver_reset();
    console_reset();
    display_reset();
    memory_reset();
}
