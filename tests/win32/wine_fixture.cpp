// What only the Windows tests need of the game under Wine: Wine's own
// programs run as the test's game, and the CPU time of the game's process.
#include "wine_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

void wine_test::launch_wine(const std::vector<std::string>& args)
{
    std::vector<std::string> command{WINE_PROGRAM};
    command.insert(command.end(), args.begin(), args.end());
    launch_command(command);
}

namespace {

std::string read_whole(const std::string& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Fields 3 on of /proc/PID/stat, those after the command's name (which is
// in parentheses and may hold spaces); empty when there is no such process.
std::vector<std::string> stat_fields(const std::string& pid)
{
    std::string stat = read_whole("/proc/" + pid + "/stat");
    size_t name_end = stat.rfind(')');
    std::vector<std::string> fields{"", "", ""};
    if (name_end == std::string::npos) {
        return {};
    }
    std::istringstream rest(stat.substr(name_end + 1));
    for (std::string field; rest >> field;) {
        fields.push_back(field);
    }
    return fields;
}

} // namespace

double wine_test::cpu_seconds()
{
    // The game is our child: Wine runs the exe in the process it was
    // started as, which then shows the exe's path as its first argument.
    std::string parent = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::vector<std::string> fields = stat_fields(pid);
        std::string command = read_whole("/proc/" + pid + "/cmdline");
        if (fields.size() <= 15 || fields[4] != parent || command.c_str() != std::string(MINEHUNT_EXE)) {
            continue;
        }
        long long ticks = std::stoll(fields[14]) + std::stoll(fields[15]); // user and system time
        return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    ADD_FAILURE() << "the game's process was not found";
    return 0;
}
