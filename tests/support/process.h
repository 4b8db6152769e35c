// Running a program as a real process from a test: its standard output and
// standard error captured apart, its exit status, a time limit.
#pragma once

#include <string>
#include <vector>

struct process_result {
    int status = -1;     // exit status, or -1 when it did not exit normally
    int signal = 0;      // the signal that ended it, if one did
    bool timed_out = false;
    std::string out;     // standard output
    std::string err;     // standard error
};

// Runs path with args (args[0] is the name it sees), the environment changed
// by "NAME=value" entries (and "NAME=" with nothing after it unsets NAME).
process_result run_process(const std::string& path, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment = {}, int timeout_ms = 20000);
