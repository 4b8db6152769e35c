// The program on the scripted host as a process of its own, so tests can see
// real exit statuses and the bytes of both output channels:
//   minehunt_scripted_run [--ega] [--no-adapter] [--no-mouse] [--no-video]
//                         [--no-memory] -- NAME ARGS...
// With no input the program plays no game: a run that gets that far ends
// with status 100.
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "hosts/scripted/scripted_host.h"
#include "platform/memory.h"

int main(int argc, char** argv)
{
    scripted_options options;
    bool no_memory = false;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; i++) {
        std::string option = argv[i];
        if (option == "--ega") {
            options.adapter = HOST_ADAPTER_EGA;
        } else if (option == "--no-adapter") {
            options.adapter = HOST_ADAPTER_NONE;
        } else if (option == "--no-mouse") {
            options.pointer = false;
        } else if (option == "--no-video") {
            options.video_init_fails = true;
        } else if (option == "--no-memory") {
            no_memory = true;
        } else {
            return 64;
        }
    }
    std::vector<std::string> args(argv + std::min(i + 1, argc), argv + argc);
    scripted_setup(options);
    if (no_memory) {
        memory_fail_next_allocation();
    }
    scripted_result result = scripted_run(args);
    // The console is standard error and standard output is itself, byte for
    // byte, as on the real host.
    if (!result.output.empty()) {
        (void)!write(1, result.output.data(), result.output.size());
    }
    if (!result.console.empty()) {
        (void)!write(2, result.console.data(), result.console.size());
    }
    return result.exited ? result.status : 100;
}
