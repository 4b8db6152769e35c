// The two titles of the game's window.
#include "hosts/common/titles.h"

const char* window_title(bool awaiting_key)
{
    return awaiting_key ? "minehunt \xE2\x80\x94 a key for a new game, Esc to quit" : "minehunt";
}
