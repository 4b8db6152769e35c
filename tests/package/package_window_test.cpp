// The packaged and the installed game as a player starts them: from the
// menu's desktop entry, its Exec line's absolute path, with a PATH that has
// no folder of games (as root's has none), in a real window on an Xvfb of
// its own (the window suite's fixture). The .deb's
// entry and each of its board choices must start the board they name; the
// game installed under a user's own prefix must play a won 2 x 2 board of
// four mines, and Esc must end either with status 0 and nothing printed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;

// The PATH the games are started with: root's, which has no games/ folder.
constexpr const char* WITHOUT_GAMES = "/usr/sbin:/usr/bin:/sbin:/bin";

// The only desktop entry under PREFIX/share/applications, or "" if there is
// not exactly one.
std::string desktop_entry(const std::string& prefix)
{
    std::vector<fs::path> found;
    std::error_code error;
    for (const fs::directory_entry& file : fs::directory_iterator(prefix + "/share/applications", error)) {
        if (file.path().extension() == ".desktop") {
            found.push_back(file.path());
        }
    }
    return found.size() == 1 ? found[0].string() : "";
}

// The value of the Exec key in the group [GROUP] of a desktop entry, or "".
std::string exec_line(const std::string& entry, const std::string& group)
{
    std::ifstream in(entry);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            inside = line == "[" + group + "]";
        } else if (inside && line.rfind("Exec=", 0) == 0) {
            return line.substr(5);
        }
    }
    return "";
}

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

// Where a command without a slash is found on this PATH, as a shell or a
// desktop's launcher finds it: the first folder holding an executable of
// that name; "" when none does.
std::string on_path(const std::string& command, const std::string& path)
{
    std::istringstream folders(path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = folder + "/" + command;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) {
            return candidate;
        }
    }
    return "";
}

// The board as the screen shows it: the smallest rectangle right of the
// status lines holding every pixel that is not black, the arrow's left out,
// cut into 15-pixel squares. Columns and rows are 0 when that rectangle is
// not a whole number of squares.
board_geometry board_on_screen(const frame_picture& frame)
{
    int left = FRAME_WIDTH, top = FRAME_HEIGHT, right = -1, bottom = -1;
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
        for (int x = 100; x < FRAME_WIDTH; ++x) {
            if (frame.at(x, y) != BLACK && !frame.hidden(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    int width = right - left + 1, height = bottom - top + 1;
    if (right < 0 || width % 15 != 0 || height % 15 != 0) {
        return board_geometry{0, 0, left, top};
    }
    return board_geometry{width / 15, height / 15, left, top};
}

// The window fixture playing the binary a desktop entry's Exec line finds.
class LaunchedWindow : public window_test {
protected:
    std::string binary() const override { return binary_; }

    // Finds the entry's command as the desktop would: an absolute path as
    // it stands (under root, where the package is unpacked), a bare name on
    // PATH; returns the entry's arguments. A command found anywhere but at
    // expected fails the test. The fixture then starts what was found.
    std::vector<std::string> find_command(const std::string& entry, const std::string& group,
                                          const std::string& root, const std::string& expected)
    {
        std::vector<std::string> command = words(exec_line(entry, group));
        EXPECT_FALSE(command.empty()) << "no Exec in [" << group << "] of " << entry;
        if (command.empty()) {
            return {};
        }
        if (command[0].front() == '/') {
            binary_ = access((root + command[0]).c_str(), X_OK) == 0 ? root + command[0] : "";
        } else {
            binary_ = on_path(command[0], WITHOUT_GAMES);
        }
        EXPECT_EQ(binary_, expected) << "Exec=" << command[0] << " with PATH=" << WITHOUT_GAMES;
        return std::vector<std::string>(command.begin() + 1, command.end());
    }

    // Starts what find_command found, with that PATH.
    void start_found(const std::vector<std::string>& args)
    {
        start(args, {std::string("PATH=") + WITHOUT_GAMES});
    }

    void expect_esc_ends_quietly()
    {
        xdotool({"key", "Escape"});
        expect_exit_status(0);
        EXPECT_EQ(game().standard_output(), "");
        EXPECT_EQ(game().standard_error(), "");
    }

private:
    std::string binary_;
};

struct menu_choice {
    const char* group;
    int columns, rows, mines;
};

std::ostream& operator<<(std::ostream& out, const menu_choice& choice)
{
    return out << choice.group;
}

class PackageMenu : public LaunchedWindow, public ::testing::WithParamInterface<menu_choice> {};

TEST_P(PackageMenu, StartsTheBoardItNames)
{
    const menu_choice& choice = GetParam();
    const std::string root = PACKAGE_ROOT;
    std::string entry = desktop_entry(root + "/usr");
    ASSERT_NE(entry, "") << "not one desktop entry in the unpacked package";
    std::vector<std::string> args = find_command(entry, choice.group, root, root + "/usr/games/minehunt");
    ASSERT_FALSE(HasFailure());
    start_found(args);
    ASSERT_FALSE(HasFatalFailure());

    park_pointer();
    board_geometry wanted = board_of(choice.columns, choice.rows);
    auto shows_the_board = [&](const frame_picture& frame) {
        board_geometry seen = board_on_screen(frame);
        return seen.columns == wanted.columns && seen.rows == wanted.rows && seen.left == wanted.left &&
               seen.top == wanted.top && every_square(frame, seen, square_look::raised);
    };
    bool shown = wait_for_picture(shows_the_board);
    board_geometry seen = board_on_screen(last_picture());
    EXPECT_TRUE(shown) << "the screen shows " << seen.columns << " x " << seen.rows << " squares from ("
                       << seen.left << ", " << seen.top << "), not " << wanted.columns << " x " << wanted.rows
                       << " from (" << wanted.left << ", " << wanted.top << ")\n"
                       << board_map(last_picture(), seen);
    char mines[16];
    std::snprintf(mines, sizeof mines, "Mines: %4d", choice.mines);
    EXPECT_EQ(mines_line(last_picture()), mines);
    expect_esc_ends_quietly();
}

std::string choice_name(const ::testing::TestParamInfo<menu_choice>& choice)
{
    std::string group = choice.param.group;
    size_t board = group.find("board-");
    return board == std::string::npos ? "default" : group.substr(board + 6);
}

INSTANTIATE_TEST_SUITE_P(Choices, PackageMenu,
                         ::testing::Values(menu_choice{"Desktop Entry", 30, 28, 134},
                                           menu_choice{"Desktop Action board-9x9", 9, 9, 10},
                                           menu_choice{"Desktop Action board-16x16", 16, 16, 40},
                                           menu_choice{"Desktop Action board-30x16", 30, 16, 99}),
                         choice_name);

// The packaged game and the one a user installed in a prefix of their own,
// each playing a board that is won at once: every square raised with the
// mine mark, no mines left, the time line green at 0.
class PlayedGame : public LaunchedWindow {
protected:
    void expect_won_board_of_mines()
    {
        board_geometry board = board_of(2, 2);
        auto shows_the_win = [&](const frame_picture& frame) {
            return every_square_mine_marked(frame, board) && mines_line(frame) == "Mines:    0" &&
                   time_line(frame, LIGHTGREEN) == " Time:    0";
        };
        EXPECT_TRUE(wait_for_picture(shows_the_win)) << board_map(last_picture(), board) << "\nmines line '"
                                                     << mines_line(last_picture()) << "'";
        expect_esc_ends_quietly();
    }

    // The game the prefix's desktop entry starts, given the arguments
    // 2 2 4 in place of the entry's none.
    void start_won_board(const std::string& prefix, const std::string& root, const std::string& expected)
    {
        std::string entry = desktop_entry(prefix);
        ASSERT_NE(entry, "") << "not one desktop entry under " << prefix;
        std::vector<std::string> args = find_command(entry, "Desktop Entry", root, expected);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(args.empty()) << "the entry's Exec has arguments of its own";
        start_found({"2", "2", "4"});
    }
};

TEST_F(PlayedGame, PackagedGameWinsABoardOfMinesAndEscEndsWithStatusZero)
{
    const std::string root = PACKAGE_ROOT;
    start_won_board(root + "/usr", root, root + "/usr/games/minehunt");
    ASSERT_FALSE(HasFatalFailure());
    expect_won_board_of_mines();
}

TEST_F(PlayedGame, GameInstalledInAUsersPrefixWinsABoardOfMines)
{
    const std::string prefix = USER_PREFIX;
    start_won_board(prefix, "", prefix + "/bin/minehunt");
    ASSERT_FALSE(HasFatalFailure());
    expect_won_board_of_mines();
}

} // namespace
