// The Wine side of the fixture: the prefix from the file its CTest fixture
// wrote, Wine's environment for the game, and the Wine server ended when a
// test is done.
#include "wine_fixture.h"

#include <cstdlib>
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

void wine_test::start_exe(const std::vector<std::string>& args)
{
    std::vector<std::string> all{MINEHUNT_EXE};
    all.insert(all.end(), args.begin(), args.end());
    start(all);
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

double wine_test::cpu_seconds()
{
    std::ifstream file("/proc/" + std::to_string(game().pid()) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the command's name, which is in parentheses.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; i++) {
        if (i == 14) {
            utime = std::stoll(field);
        } else if (i == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
