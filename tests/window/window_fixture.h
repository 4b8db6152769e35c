// The fixture every window test uses: its own X server, the real game
// started in it (on a Wayland desktop, in a compositor inside it), its
// window found with xdotool and photographed through Xlib (the compositor's
// output, and the game's surface found in it), and the player's mouse and
// keys sent with xdotool. Whatever a test leaves running is killed when
// the fixture goes, pass or fail.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/frame_reading.h"
#include "wayland_desktop.h"
#include "window_desktop.h"
#include "window_processes.h"
#include "window_screen.h"

// How long a test waits for an effect before it gives up. Generous, since
// only a hang should ever reach it.
constexpr int EFFECT_TIMEOUT_MS = 5000;
constexpr int START_TIMEOUT_MS = 15000;

// Boards many tests start from, as their pictures show them: the 5 x 5 board
// of -1 mines under way (every square closed, the mines line at -1; such a
// board places no mine), and the 2 x 2 board of four mines, won as it starts
// (every square mine-marked, the time in green at 0).
bool mine_free_game_under_way(const frame_picture& frame);
bool won_board_of_mines(const frame_picture& frame);

// The window managers a test can play under: openbox without decorations,
// openbox with its default theme's frame, the same with room for a
// 32-pixel bar above and a 64-pixel dock below (its margins), and icewm
// with its own frame and task bar.
enum class manager_kind { openbox_bare, openbox_framed, openbox_panels, icewm };
const char* manager_name(manager_kind kind);

class window_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& display() const { return server_->display(); }
    xvfb_server& server() { return *server_; }
    // The Wayland compositor the game plays in, on a Wayland desktop.
    wayland_compositor& compositor() { return *compositor_; }
    game_process& game() { return *game_; }
    const std::string& window() const { return window_; }

    // The game binary the fixture starts: the desktop's, unless a suite
    // plays another copy (the unpacked package, say).
    virtual std::string binary() const;
    // The X server's screen ("WIDTHxHEIGHTxDEPTH") and further arguments,
    // for a suite that needs a server of another kind.
    virtual std::string screen_spec() const { return current_desktop().screen; }
    virtual std::vector<std::string> server_arguments() const { return {}; }
    // The screens ("WIDTHxHEIGHT") of an Xephyr nested in that server,
    // which the game then plays on instead: a screen RandR can resize.
    // None by default, for the server itself.
    virtual std::vector<std::string> nested_screens() const { return {}; }
    // Resizes the screen the game plays on as xrandr -s does.
    void resize_screen(int width, int height);

    // Starts the game with these arguments (after its name) without waiting,
    // with the desktop's environment and then these "NAME=value" entries
    // added to its own. The window
    // is then read as a frame of frame_height lines.
    void launch(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                int frame_height = FRAME_HEIGHT);
    // The same with the whole command line given (its first word the
    // program to run), for a test that starts the game some other way.
    void launch_command(const std::vector<std::string>& command, const std::vector<std::string>& environment = {},
                        int frame_height = FRAME_HEIGHT);
    // Shell commands (such as "ulimit -n 7") the game is started behind from
    // now on, in a shell that then becomes the game.
    void launch_behind(const std::string& commands) { shell_commands_ = commands; }
    // Starts it and waits until its window shows its first whole frame of
    // frame_height lines. The board is then board_of(columns, rows,
    // frame_height) for the arguments given.
    void start(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
               int frame_height = FRAME_HEIGHT);
    int frame_height() const { return frame_height_; }
    // Whether the window shows a 350-line frame with its rows repeated to
    // 480 (the short screen's default; MINEHUNT_SCREEN=ega-square turns it
    // off), and the picture's height in lines either way.
    bool rows_repeated() const { return rows_repeated_; }
    int picture_height() const { return picture_lines(frame_height_, rows_repeated_); }

    // Runs xdotool with these arguments; a failure fails the test.
    void xdotool(const std::vector<std::string>& args);
    // Where a window (its id as xdotool prints it) lies and how big it is.
    window_geometry geometry(const std::string& window_id);
    window_geometry screen_size();

    // A screenshot of the game's window, read as a frame.
    frame_picture picture();
    // Takes screenshots until check holds for one (true) or the time is up
    // (false); last_picture() is the last one taken either way.
    bool wait_for_picture(const std::function<bool(const frame_picture&)>& check, int timeout_ms = EFFECT_TIMEOUT_MS);
    const frame_picture& last_picture() const { return last_; }

    // The window pixel at the centre of frame pixel (x, y), for the window's
    // current size, relative to the window.
    void window_point(int x, int y, int& wx, int& wy);
    void point_at_frame(int x, int y);
    void point_at_square(const board_geometry& board, int column, int row, int dx = 7, int dy = 7);
    // Moves the pointer into the window's far corner, below and right of
    // any board: the game's arrow then rests at the board's bottom right.
    void park_pointer();

    // Plays on a started `5 5 -1` game, shared by the window suites: one
    // click opens every square; right clicks cycle a square's marks; a press
    // let go outside the window still opens; the fullscreen keys (under a
    // window manager) keep the game with its mark.
    void play_one_click_opens_every_square();
    // The click itself, on the board as the screen lays it out.
    void click_opens_every_square(const board_geometry& board);
    void play_right_clicks_cycle_the_marks();
    void play_release_outside_the_window();
    void play_fullscreen_keys_keep_the_game();
    // On a started `30 28 -1` game: storms of right clicks, none lost.
    void play_right_click_storms();

    // A window manager on the test's display until the test ends, and its
    // work area published: by default openbox with undecorated windows at
    // the screen's top left, so a window stays wholly on the screen where
    // the test photographs it; or one of those a desktop has (manager_kind).
    void start_window_manager(manager_kind kind = manager_kind::openbox_bare);
    // Ends that window manager with this signal, as a crash or a logout
    // would, and waits until it has gone.
    void end_window_manager(int signal);
    // Each fullscreen key pressed twice: the game fills the screen at the
    // largest whole-number scale, then its window comes back at its size,
    // and the game goes on throughout (`unchanged` holds of every picture).
    void expect_fullscreen_keys_toggle(const std::function<bool(const frame_picture&)>& unchanged);

    // Waits for the game to end and returns how it ended ("did not end"
    // after timeout_ms).
    process_end wait_for_exit(int timeout_ms = EFFECT_TIMEOUT_MS);
    // Waits for the game to end and expects it to exit with this status;
    // its standard error is shown when it does not.
    void expect_exit_status(int status, int timeout_ms = EFFECT_TIMEOUT_MS);

private:
    std::unique_ptr<xvfb_server> host_server_; // the Xvfb an Xephyr runs in
    std::unique_ptr<xvfb_server> server_;
    std::unique_ptr<wayland_compositor> compositor_; // on a Wayland desktop
    std::unique_ptr<game_process> game_;
    std::unique_ptr<game_process> window_manager_;
    std::string window_;
    int frame_height_ = FRAME_HEIGHT;
    bool rows_repeated_ = false;
    std::string shell_commands_;
    frame_picture last_;
};
