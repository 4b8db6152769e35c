// Program control: the board's geometry and mine count, fixed once at
// start-up and read everywhere after, and the routines that set them up.
#pragma once

#include <cstdint>

extern int16_t screen_maxy; // largest y of the graphics screen
extern int16_t board_left;  // x of the left edge of column 0
extern int16_t board_top;   // y of the top edge of row 0
extern int16_t columns;
extern int16_t rows;
extern int16_t mine_count;

// The program's entry routine: start-up, one game after another until Esc,
// shutdown. Returns the exit status after Esc; start-up failures end the
// program from inside with their own status.
int minehunt_main(int argc, char** argv);

void graphics_start();
void configure_board(int argc, char** argv);

// One command-line number: white space skipped, an optional sign, decimal
// digits up to the first other character (none reads as 0), only the low 16
// bits kept as a signed value.
int16_t read_number(const char* text);

// Puts every program-wide value of the game and its platform back to how it
// is when the program starts (for tests that run the program many times).
void reset_program_state();
