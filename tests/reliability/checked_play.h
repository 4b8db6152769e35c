// Plays the whole program on the scripted host from a string of bytes and
// checks the game's invariants before every input moment and at the end.
// The input fuzz target and the random-games test share it: the bytes pick
// the board, then decode into clicks, marks, moves, raw button changes, keys
// and clock steps (the format is described in checked_play.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct checked_play_report {
    std::string setup;               // the command line and options, for messages
    std::vector<std::string> faults; // empty when every check held
    int checks = 0;                  // moments looked at
    int wins = 0;                    // endings seen, by kind
    int losses = 0;
    int key_endings = 0; // games in play ended by a key
    bool exited = false; // Esc ended the program
};

checked_play_report checked_play(const uint8_t* data, size_t size);
