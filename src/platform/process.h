// Ending the program with an exit status, from anywhere.
#pragma once

[[noreturn]] void program_exit(int status);
