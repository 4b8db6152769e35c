// The standard streams a process may have been started without.
#pragma once

// Opens the null device onto each of descriptors 0, 1 and 2 that is closed.
// A host calls it first thing in main: otherwise the first file opened (a
// display connection, say) takes a standard stream's number, and the
// program's messages would be written into it.
void standard_streams_fill();
