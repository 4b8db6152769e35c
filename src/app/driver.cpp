// The program driver: start-up in its fixed order (mouse driver, graphics,
// command line, pointer confinement), then one game after another until the
// key that ends a game is Esc, then back to text mode.
#include <string>

#include "app/app.h"
#include "devices/mouse.h"
#include "field/field.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "platform/random.h"
#include "play/play.h"
#include "view/view.h"

int16_t screen_maxy = 0;

void graphics_start()
{
    int16_t driver = DETECT;
    int16_t mode = 0;
    int16_t code = registerbgidriver(&EGAVGA_driver);
    if (code < 0) {
        console_write(("\n\rGraphics System Error: " + std::string(grapherrormsg(code)) + "\n").c_str());
        program_exit(98);
    }
    initgraph(&driver, &mode, "");
    code = graphresult();
    if (code != grOk) {
        output_write((" Graphics System Error: " + std::string(grapherrormsg(code)) + "\n").c_str());
        program_exit(98);
    }
    screen_maxy = getmaxy();
}

int minehunt_main(int argc, char** argv)
{
    if (mouse_reset() == 0) {
        console_write(" ERROR: I can't find a mouse driver\r\n");
        program_exit(2);
    }
    graphics_start();
    configure_board(argc, argv);
    mouse_confine();

    for (;;) {
        random_seed(static_cast<uint16_t>(clock_seconds() & 0xFFFF));
        cleardevice();
        mines_left = mine_count;
        new_field(mine_count);
        mouse_show();
        draw_board();
        if (play_game() == 27) {
            break;
        }
    }
    closegraph();
    return 0;
}
