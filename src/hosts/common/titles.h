// The window's title, the same on every host (UTF-8): the game's name, and
// while the game waits for the key after a game, what to do next. It is the
// one place the window says so, and what a screen reader reads out.
#pragma once

// "minehunt", or "minehunt — a key for a new game, Esc to quit" (an em dash) while awaiting the key.
const char* window_title(bool awaiting_key);
