// The Wine side of the fixture: the prefix from the file its CTest fixture
// wrote, Wine's environment for the game, and the Wine server ended when a
// test is done.
#include "wine_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

void wine_test::SetUp()
{
    window_test::SetUp();
    std::ifstream file(WINE_PREFIX_FILE);
    std::getline(file, prefix_);
    ASSERT_FALSE(prefix_.empty()) << "no Wine prefix: the win32.prefix test makes it (" << WINE_PREFIX_FILE << ")";
    // Inherited by the game and by wineserver.
    setenv("WINEPREFIX", prefix_.c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
}

void wine_test::TearDown()
{
    // Explorer and the services stay with the Wine server, which would
    // otherwise go on using this test's X server after it is gone. Ending
    // it ends a game still running too.
    run_x_program(display(), {WINESERVER_PROGRAM, "--kill"});
    run_x_program(display(), {WINESERVER_PROGRAM, "--wait"});
    window_test::TearDown();
}

std::string wine_test::binary() const
{
    return linux_game_ ? std::string(MINEHUNT_BINARY) : std::string(WINE_PROGRAM);
}

void wine_test::start_exe(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                          int frame_height)
{
    std::vector<std::string> all{MINEHUNT_EXE};
    all.insert(all.end(), args.begin(), args.end());
    start(all, environment, frame_height);
}

void wine_test::launch_exe(const std::vector<std::string>& args)
{
    std::vector<std::string> all{MINEHUNT_EXE};
    all.insert(all.end(), args.begin(), args.end());
    launch(all);
}

std::string wine_test::windows_name()
{
    // Wine shows the Linux file system as drive Z:.
    std::string name = std::string("Z:") + MINEHUNT_EXE;
    for (char& c : name) {
        if (c == '/') {
            c = '\\';
        }
    }
    return name;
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
