// Ending the program with an exit status, from anywhere; and making sure the
// standard streams are there before anything else opens a file.
#pragma once

[[noreturn]] void program_exit(int status);

// Opens the null device onto each of descriptors 0, 1 and 2 that is closed.
// A host calls it first thing in main: otherwise the first file opened (a
// display connection, say) takes a standard stream's number, and the
// program's messages would be written into it.
void standard_streams_fill();
