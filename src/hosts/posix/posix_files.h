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
