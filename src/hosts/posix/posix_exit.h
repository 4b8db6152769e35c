// The exit statuses the desktop hosts add to the game's own (0 Esc, 1 the
// usage text, 2 no mouse, 3 no memory, 98 no graphics), and how they end.
#pragma once

// The display went away under the running game (the X server ended, the
// connection broke): a status no other ending uses, with its own message.
constexpr int DISPLAY_LOST_STATUS = 4;
constexpr const char* DISPLAY_LOST_MESSAGE = "minehunt: the connection to the display was lost\n";

// Writes the message to standard error and ends the process at once, with
// no clean-up: nothing of a broken display may be touched again.
[[noreturn]] void end_display_lost();
