// The end of the Windows host's text channels: text that found no console to
// go to is shown in a message box before the program ends, so a player who
// started it from Explorer sees why nothing opened.
#pragma once

// Shows the text held for the message box, if any, and forgets it. status
// is the exit status the program is about to end with.
void show_held_text(int status);
