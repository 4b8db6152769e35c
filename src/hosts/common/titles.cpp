// The titles of the game's window, and of the page on a touch screen.
#include "hosts/common/titles.h"

const char* window_title(bool awaiting_key)
{
    return awaiting_key ? "minehunt \xE2\x80\x94 a key for a new game, Esc to quit" : "minehunt";
}

const char* touch_title(bool awaiting_key)
{
    return awaiting_key ? "minehunt \xE2\x80\x94 tap the board for a new game" : "minehunt";
}
