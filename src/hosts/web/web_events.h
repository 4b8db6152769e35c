// The web host's input as its entry point needs it: listening to the page's
// mouse and keys while the program runs, and no longer once it has ended.
#pragma once

// Starts taking the page's mouse and key events for the program.
void web_input_start();

// Stops listening, so nothing of the program runs after it has ended.
void web_input_stop();
