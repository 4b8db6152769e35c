// The command line and the board's geometry: up to three numbers (width,
// height, mines), read the way the original read them (16-bit wrap, a sign,
// digits up to the first non-digit), the board placed and centred for the
// screen in use, the mine count worked out and the field allocated once.
#include <cctype>
#include <string>

#include "app/app.h"
#include "field/field.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "view/view.h"

int16_t board_left = 0;
int16_t board_top = 0;
int16_t columns = 0;
int16_t rows = 0;
int16_t mine_count = 0;

namespace {

const char* const USAGE_BEFORE_NAME = "Usage is: ";
const char* const USAGE_AFTER_NAME =
    " [x] [y] [m]\r\n\n"
    "Where x is the horizontal size (0:use default)\r\n"
    "      y is the vertical size   (0:use default)\r\n"
    "      m is the number of mines (0:use 16% of total)\r\n\n"
    " Left mouse button: Open the square\r\n"
    "Right mouse button: Mark the square\r\n"
    "                    -The first time puts a 'mine' mark\r\n"
    "                    -The second time puts a 'possible mine' mark\r\n"
    "                    -The third time unmarks the square\r\n"
    "Left+Right buttons: Open the surrounded squares only if the count of mines\r\n"
    "                     is equal to the number in the square\r\n\n"
    "           ESC key: Abort\r\n"
    "         Other key: New game\r\n";

[[noreturn]] void refuse(const char* program_name)
{
    closegraph();
    // The program's name goes in as data, never as a format.
    console_write(USAGE_BEFORE_NAME);
    console_write(program_name);
    console_write(USAGE_AFTER_NAME);
    program_exit(1);
}

} // namespace

int16_t read_number(const char* text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p)) {
        p++;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        p++;
    }
    // Only the low 16 bits survive, so the value is kept modulo 65536 as it
    // is built: no overflow however long the digits run.
    uint16_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = static_cast<uint16_t>(value * 10u + (*p - '0'));
        p++;
    }
    if (negative) {
        value = static_cast<uint16_t>(0u - value);
    }
    return static_cast<int16_t>(value);
}

void configure_board(int argc, char** argv)
{
    int16_t x = 0, y = 0, m = 0;
    const char* program_name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    if (argc > 1) {
        unsigned char first = static_cast<unsigned char>(argv[1][0]);
        if (first < '0' || first > '9') {
            refuse(program_name);
        }
        if (argc == 2) {
            x = read_number(argv[1]);
        } else if (argc == 3) {
            x = read_number(argv[1]);
            y = read_number(argv[2]);
        } else if (argc == 4) {
            x = read_number(argv[1]);
            y = read_number(argv[2]);
            m = read_number(argv[3]);
        }
    }

    board_left = 100;
    columns = 30;
    int16_t default_rows;
    if (screen_maxy == 479) {
        board_top = 30;
        default_rows = 28;
    } else {
        board_top = 25;
        default_rows = 20;
    }
    rows = default_rows;
    if (x > 0 && x < columns) {
        columns = x;
    }
    if (y > 0 && y < default_rows) {
        board_top = static_cast<int16_t>(board_top + (default_rows - y) * SQUARE_PITCH / 2);
        rows = y;
    }
    if (m != 0) {
        mine_count = m;
    } else {
        mine_count = static_cast<int16_t>(columns * rows * 4 / 25);
    }
    // More mines than squares could never all be placed: refused like a bad
    // first argument rather than left to hang.
    if (mine_count > columns * rows) {
        refuse(program_name);
    }

    field = static_cast<cell*>(memory_allocate_zeroed(static_cast<size_t>(columns * rows), sizeof(cell)));
    if (field == nullptr) {
        closegraph();
        console_write("ERROR: Not enought memory");
        program_exit(3);
    }
}
