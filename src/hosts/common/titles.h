// The window's title, the same on every host (UTF-8): the game's name, and
// while the game waits for the key after a game, what to do next. It is the
// one place the window says so, and what a screen reader reads out. A page
// on a touch screen, where a tap on the board is that key and there is no
// Esc, says so in taps.
#pragma once

// "minehunt", or "minehunt — a key for a new game, Esc to quit" (an em dash) while awaiting the key.
const char* window_title(bool awaiting_key);

// "minehunt", or "minehunt — tap the board for a new game" while awaiting the key.
const char* touch_title(bool awaiting_key);
