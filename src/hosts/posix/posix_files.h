// Files named by the environment, opened the safe way. A name may point at
// a FIFO that never opens, a device that never ends (/dev/urandom) or a
// directory; the game must neither hang nor spin on one. Only regular files
// (or none at all) are used.
#pragma once

// The regular file at path, opened for writing (created or emptied); -1 if
// it cannot be, or if path names anything but a regular file. Never blocks.
int open_regular_for_writing(const char* path);

// True when reading path cannot block or run forever: nothing is there, or
// a regular file is.
bool absent_or_regular(const char* path);

// Xlib reads the X authority file (XAUTHORITY, else ~/.Xauthority) to its
// end while it connects, with blocking reads: a FIFO there never opens, a
// device such as /dev/urandom never ends. nullptr when the file is safe to
// let Xlib read, else why the display must not be tried: the reason the
// graphics message gives.
const char* x_authority_refusal();
