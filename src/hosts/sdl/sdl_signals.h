// Ending signals for the window host: SIGTERM, SIGINT and SIGHUP are caught
// by our own handler, which only notes the signal and writes one byte to a
// pipe the host's wait watches, so an ending never queues behind input.
#pragma once

// Installs the handler and opens the pipe; call once, before SDL starts.
void catch_ending_signals();

// True once an ending signal has arrived.
bool ending_signal_arrived();

// The pipe's read end, readable once a signal has arrived; -1 if the pipe
// could not be opened (the wait then wakes often enough to see the flag).
int ending_signal_fd();
