// What the page says of the game in words, for a screen reader: the
// board's size and the mines left to mark as the canvas's name, and the end
// of each game, won or lost with its time, once.
#pragma once

// After each frame: the canvas's name again when the board or the mines
// left changed.
void web_words_presented();

// As the game starts waiting for the key after a game: the game's end, if it
// ended; as it stops waiting: nothing said any more, so the next end is said
// into an empty region.
void web_words_awaiting_key(bool awaiting);
