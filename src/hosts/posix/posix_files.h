// Files named by the environment, opened the safe way. A name may point at
// a FIFO that never opens, a device that never ends (/dev/urandom) or a
// directory; the game must neither hang nor spin on one. The game's own
// files are used only when they are regular files (or none at all); the X
// authority file, which Xlib reads, is kept only from what could block it.
#pragma once

// The regular file at path, opened for writing (created or emptied); -1 if
// it cannot be, or if path names anything but a regular file. Never blocks.
int open_regular_for_writing(const char* path);

// True when reading path cannot block or run forever: nothing is there, or
// a regular file is.
bool absent_or_regular(const char* path);

// Unsets the environment variable when it names anything but a regular
// file: a table the libraries read whole then comes from their default.
void unset_unless_regular(const char* variable);

// True when opening path and reading it to its end may wait without end or
// never finish: a FIFO (its open waits for a writer), a character device
// other than /dev/null (/dev/urandom never ends, a terminal waits for
// input) or a block device (a whole disk). Anything else cannot: nothing
// there, a regular file, a directory or a socket (opening either fails at
// once), a name that cannot be looked up at all (a symbolic link loop, a
// name too long).
bool reading_may_block(const char* path);

// Xlib reads the X authority file (XAUTHORITY, else ~/.Xauthority) to its
// end while it connects, with blocking reads. nullptr when that read cannot
// block (reading_may_block), and Xlib is left to connect or not on its own
// with whatever is there, as any X client would; else why the display must
// not be tried: the reason the graphics message gives.
const char* x_authority_refusal();
