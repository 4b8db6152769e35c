// The installer under Wine, as a player runs it: msiexec /i ... /qn puts the
// game, its README and licence in Program Files and four entries in the
// Start menu; each entry, opened as Explorer opens it, starts the installed
// game with the board it names; msiexec /x ... /qn takes all of it away
// again, files, folders and registry alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "wine_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A Linux path as Windows programs under Wine see it: on drive Z:.
std::string windows_path(const std::string& path)
{
    std::string name = "Z:" + path;
    for (char& c : name) {
        if (c == '/') {
            c = '\\';
        }
    }
    return name;
}

// What the prefix holds that an install could leave behind: every path
// under drive C: and every line of the saved registry that names the game.
struct prefix_state {
    std::set<std::string> paths;
    std::multiset<std::string> registry;
};

class Win32Installer : public wine_test {
protected:
    void SetUp() override
    {
        wine_test::SetUp();
        prefix_ = std::getenv("WINEPREFIX") != nullptr ? std::getenv("WINEPREFIX") : "";
    }

    // Ends the Wine server, which saves the registry into the prefix's files.
    void save_registry()
    {
        run_x_program(display(), {WINESERVER_PROGRAM, "--kill"});
        run_x_program(display(), {WINESERVER_PROGRAM, "--wait"});
    }

    prefix_state state()
    {
        save_registry();
        prefix_state now;
        std::error_code error;
        fs::path drive = fs::path(prefix_) / "drive_c";
        for (auto it = fs::recursive_directory_iterator(drive, fs::directory_options::skip_permission_denied, error);
             it != fs::recursive_directory_iterator(); it.increment(error)) {
            now.paths.insert(fs::relative(it->path(), drive).string());
        }
        for (const char* hive : {"system.reg", "user.reg"}) {
            std::istringstream lines(read_whole(fs::path(prefix_) / hive));
            for (std::string line; std::getline(lines, line);) {
                std::string lower = line;
                for (char& c : lower) {
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
                if (lower.find("minehunt") != std::string::npos) {
                    now.registry.insert(line);
                }
            }
        }
        return now;
    }

    // msiexec with these arguments after it, its exit status.
    int msiexec(const std::vector<std::string>& args)
    {
        std::vector<std::string> command{WINE_PROGRAM, "msiexec"};
        command.insert(command.end(), args.begin(), args.end());
        program_output run = run_x_program(display(), command, 120000);
        EXPECT_EQ(run.err.find("err:"), std::string::npos) << run.err;
        return run.status;
    }

    // The Start menu's minehunt folder, wherever this Wine keeps the menu
    // (the users' or the machine's); empty when there is none.
    fs::path menu_folder()
    {
        std::error_code error;
        fs::path drive = fs::path(prefix_) / "drive_c";
        for (auto it = fs::recursive_directory_iterator(drive, fs::directory_options::skip_permission_denied, error);
             it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_directory() && it->path().filename() == "minehunt" &&
                it->path().parent_path().filename() == "Programs" &&
                it->path().parent_path().parent_path().filename() == "Start Menu") {
                return it->path();
            }
        }
        return {};
    }

    // The command lines of the processes running the installed game.
    std::vector<std::string> installed_games()
    {
        std::vector<std::string> found;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
            std::string pid = entry.path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            std::string command = read_whole(entry.path() / "cmdline");
            for (char& c : command) {
                c = c == '\0' ? ' ' : c;
            }
            while (!command.empty() && command.back() == ' ') {
                command.pop_back();
            }
            if (command.rfind("C:\\Program Files\\minehunt\\minehunt.exe", 0) == 0) {
                found.push_back(command);
            }
        }
        return found;
    }

    std::string visible_game_window()
    {
        std::string ids =
            run_x_program(display(), {"xdotool", "search", "--onlyvisible", "--name", "^minehunt( |$)"}).out;
        return ids.substr(0, ids.find('\n'));
    }

    std::string prefix_;
};

struct menu_entry {
    const char* name; // of the shortcut, without .lnk
    const char* arguments;
    int columns, rows, mines;
};

TEST_F(Win32Installer, InstallsStartsEveryBoardFromTheStartMenuAndUninstallsLeavingNothing)
{
    ASSERT_FALSE(prefix_.empty());
    ASSERT_TRUE(fs::exists(MINEHUNT_MSI)) << "no installer at " << MINEHUNT_MSI << " (wixl builds it: scripts/setup.sh test)";
    const prefix_state before = state();

    ASSERT_EQ(msiexec({"/i", windows_path(MINEHUNT_MSI), "/qn"}), 0);
    const prefix_state installed = state();
    fs::path folder = fs::path(prefix_) / "drive_c" / "Program Files" / "minehunt";
    EXPECT_EQ(read_whole(folder / "minehunt.exe"), read_whole(MINEHUNT_EXE)) << "the exe just built, in Program Files";
    EXPECT_TRUE(fs::is_regular_file(folder / "README.txt"));
    EXPECT_TRUE(fs::is_regular_file(folder / "LICENSE.txt"));
    EXPECT_GT(installed.registry.size(), before.registry.size()) << "the install is registered";

    const std::vector<menu_entry> entries{
        {"minehunt", "", 30, 28, 134},
        {"9 \u00D7 9 board, 10 mines", "9 9 10", 9, 9, 10},
        {"16 \u00D7 16 board, 40 mines", "16 16 40", 16, 16, 40},
        {"30 \u00D7 16 board, 99 mines", "30 16 99", 30, 16, 99},
    };
    fs::path menu = menu_folder();
    ASSERT_FALSE(menu.empty()) << "no minehunt folder in the Start menu";
    std::set<std::string> shortcuts;
    for (const fs::directory_entry& file : fs::directory_iterator(menu)) {
        shortcuts.insert(file.path().filename().string());
    }
    std::set<std::string> wanted;
    for (const menu_entry& entry : entries) {
        wanted.insert(std::string(entry.name) + ".lnk");
    }
    EXPECT_EQ(shortcuts, wanted);

    for (const menu_entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        fs::path shortcut = menu / (std::string(entry.name) + ".lnk");
        if (!fs::exists(shortcut)) {
            continue;
        }
        // As Explorer opens a shortcut: the shell reads it and starts its
        // target. start returns once the game is started; the game keeps no
        // channel of the test's open.
        child_process opener(process_start{WINE_PROGRAM, {WINE_PROGRAM, "start", "/unix", shortcut.string()},
                                           {"DISPLAY=" + display()}});
        std::optional<process_end> opened = opener.wait_for_end(START_TIMEOUT_MS);
        EXPECT_TRUE(opened && opened->exited && opened->status == 0) << (opened ? opened->describe() : "still running");
        std::string window;
        ASSERT_TRUE(poll_until([&] { return !(window = visible_game_window()).empty(); }, START_TIMEOUT_MS))
            << "no game window";
        std::string command = std::string("C:\\Program Files\\minehunt\\minehunt.exe") +
                              (entry.arguments[0] != '\0' ? std::string(" ") + entry.arguments : "");
        EXPECT_EQ(installed_games(), std::vector<std::string>{command}) << "the installed game, given the numbers";

        board_geometry board = board_of(entry.columns, entry.rows);
        char mines[16];
        std::snprintf(mines, sizeof mines, "Mines: %4d", entry.mines);
        frame_picture frame;
        bool shown = poll_until(
            [&] {
                rgb_image shot;
                std::string why;
                if (!capture_window(server().connection(), std::stoul(window), shot, why)) {
                    return false;
                }
                frame = read_frame(shot);
                return mines_line(frame) == mines && every_square(frame, board, square_look::raised);
            },
            START_TIMEOUT_MS);
        EXPECT_TRUE(shown) << "mines line '" << mines_line(frame) << "'\n" << board_map(frame, board);

        run_x_program(display(), {"xdotool", "windowfocus", "--sync", window});
        run_x_program(display(), {"xdotool", "key", "Escape"});
        EXPECT_TRUE(poll_until([&] { return visible_game_window().empty() && installed_games().empty(); },
                               START_TIMEOUT_MS))
            << "Esc did not end the game";
    }

    ASSERT_EQ(msiexec({"/x", windows_path(MINEHUNT_MSI), "/qn"}), 0);
    const prefix_state after = state();
    // C:\Windows\Installer is Windows Installer's own folder, which a fresh
    // prefix makes only for its first install; what an install keeps in it
    // must be gone.
    std::vector<std::string> left;
    for (const std::string& path : after.paths) {
        if (before.paths.count(path) == 0 && path != "windows/Installer") {
            left.push_back(path);
        }
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << "files and folders left behind";
    EXPECT_EQ(after.registry, before.registry) << "registry entries left behind";
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(menu_folder().empty()) << "the Start menu's folder is left";
}

} // namespace
