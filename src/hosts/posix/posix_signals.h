// Ending signals for the POSIX desktop hosts: SIGTERM, SIGINT and SIGHUP end
// the game like Esc, with status 0. The handler notes the signal and wakes
// the host's wait through a pipe, so an ending never queues behind input;
// and it starts a watchdog that ends the process half a second later
// whatever it is blocked in (a display that does not answer, a file that
// never opens), so a signal always ends the program within a second.
#pragma once

// How the handler takes an ending signal: noted, for the host to end the
// game its own way (the watchdog behind it), or at once, for a host whose
// waits a signal cannot cut short: the handler itself ends the process
// with status 0.
enum class signal_ending { noted, at_once };

// Installs the handlers and, for noted signals, opens the pipe. Called
// first thing in main, before anything that can block.
void catch_ending_signals(signal_ending how = signal_ending::noted);

// True once an ending signal has arrived.
bool ending_signal_arrived();

// The pipe's read end, readable once a signal has arrived; -1 if the pipe
// could not be opened (a wait must then wake often enough to see the flag).
int ending_signal_fd();

// Empties the pipe after a wake-up, so the next wait sleeps again.
void drain_ending_signal_fd();
