// Play: the polling loop of one game and the two status lines at the left
// of the board (mines not yet marked, seconds since the game began).
#pragma once

#include <cstdint>

// mine_count less the squares carrying the mine mark.
extern int16_t mines_left;

// How the last game ended, for a host that says it in words: set as its end
// display is drawn, cleared as the next game begins (a game ended by a key
// is not over in this sense).
struct game_outcome {
    bool over;       // won or lost
    bool won;
    int16_t seconds; // what the time line showed at the end
};
extern game_outcome last_game;

// Plays one game; returns the code 0..255 of the key that ended it.
int16_t play_game();

struct status_counters {
    int64_t start_time;  // the clock when the game began; its low 16 bits count
    int16_t elapsed;     // seconds since start_time as of the last refresh
    int16_t shown_mines; // mines_left as last drawn
    int16_t shown_time;  // elapsed as last drawn
};

void start_status(status_counters& status);
void refresh_status(status_counters& status);
void draw_status(int16_t y, const char* text, int16_t colour);
void draw_win_status(const status_counters& status);

// The 11-character text of a line: the label and the value right-aligned in
// four characters. A value too wide for four shows as the nearest of -999
// and 9999 on the mines line; on the time line, where only hours of play
// make it so wide, as 9999.
void format_status(char* text, const char* label, int16_t value, bool is_time);
