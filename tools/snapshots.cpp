// Plays a few scripted games and saves what the player sees as PNG files:
// a game in progress, the loss display and the win display, for the README
// and the docs. Usage: minehunt_snapshots OUTPUT_FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "field/field.h"
#include "hosts/scripted/scripted_host.h"
#include "platform/framebuffer.h"
#include "png_writer.h"

namespace {

int64_t t = 0;

void point_at(int16_t col, int16_t row)
{
    scripted_move(t, static_cast<int16_t>(board_left + 15 * col + 7), static_cast<int16_t>(board_top + 15 * row + 7));
    t += 20;
}

void click(int16_t col, int16_t row, int16_t button)
{
    point_at(col, row);
    scripted_button(t, button, true);
    t += 20;
    scripted_button(t, button, false);
    t += 20;
}

// The mine-free square with no mine around it that lies nearest the middle.
bool nearest_zero(int16_t& col, int16_t& row)
{
    int best = 1 << 30;
    for (int16_t c = 0; c < columns; c++) {
        for (int16_t r = 0; r < rows; r++) {
            int distance = (2 * c - columns) * (2 * c - columns) + (2 * r - rows) * (2 * r - rows);
            if (cell_at(c, r).content == 0 && !cell_at(c, r).opened && distance < best) {
                best = distance;
                col = c;
                row = r;
            }
        }
    }
    return best != 1 << 30;
}

// Marks the mines that touch an opened square, every third one "possible".
void mark_mines_near_opened(int limit)
{
    int marked = 0;
    for (int16_t c = 0; c < columns && marked < limit; c++) {
        for (int16_t r = 0; r < rows && marked < limit; r++) {
            if (cell_at(c, r).content != MINE) {
                continue;
            }
            bool near_open = false;
            for (int k = 0; k < 8; k++) {
                int16_t nc = static_cast<int16_t>(c + NEIGHBOUR_COLUMN[k]), nr = static_cast<int16_t>(r + NEIGHBOUR_ROW[k]);
                near_open = near_open || (in_bounds(nc, nr) && cell_at(nc, nr).opened);
            }
            if (near_open) {
                click(c, r, 1);
                if (marked % 3 == 2) {
                    click(c, r, 1);
                }
                marked++;
            }
        }
    }
}

// Opens the zero square nearest the middle once the game is running, then
// hands over to the next step when that has been dealt with.
void open_middle_then(void (*next)())
{
    t = 100;
    scripted_check_at(t, [next] {
        t = 200;
        int16_t col = 0, row = 0;
        if (nearest_zero(col, row)) {
            click(col, row, 0);
        }
        scripted_check_at(t + 100, next);
    });
}

bool save(const std::string& path)
{
    const std::vector<uint8_t>& frame = scripted_last_frame();
    if (frame.empty() || !write_png(path, frame.data(), SCREEN_WIDTH, scripted_frame_height(), palette, 16)) {
        std::fprintf(stderr, "minehunt_snapshots: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool in_progress(const std::string& folder)
{
    scripted_setup();
    open_middle_then([] {
        t += 200;
        int16_t col = 0, row = 0;
        for (int opened = 0; opened < 2 && nearest_zero(col, row); opened++) {
            click(col, row, 0);
        }
        scripted_check_at(t + 100, [] {
            t += 200;
            mark_mines_near_opened(9);
            point_at(12, 9);
            scripted_stop_at(7300);
        });
    });
    scripted_run({"minehunt"});
    return save(folder + "/game.png");
}

bool loss(const std::string& folder)
{
    scripted_setup();
    open_middle_then([] {
        t += 200;
        mark_mines_near_opened(6);
        // A wrong mark, then a mine opened.
        for (int16_t c = 0; c < columns; c++) {
            if (cell_at(c, 0).content != MINE && !cell_at(c, 0).opened) {
                click(c, 0, 1);
                break;
            }
        }
        for (int16_t c = static_cast<int16_t>(columns - 1); c >= 0; c--) {
            if (cell_at(c, static_cast<int16_t>(rows - 1)).content == MINE) {
                click(c, static_cast<int16_t>(rows - 1), 0);
                break;
            }
        }
        scripted_stop_at(t + 100);
    });
    scripted_run({"minehunt"});
    return save(folder + "/loss.png");
}

bool win(const std::string& folder)
{
    scripted_setup();
    t = 100;
    scripted_check_at(t, [] {
        t = 3200;
        for (int16_t c = 0; c < columns; c++) {
            for (int16_t r = 0; r < rows; r++) {
                if (cell_at(c, r).content != MINE) {
                    click(c, r, 0);
                }
            }
        }
        scripted_stop_at(t + 100);
    });
    scripted_run({"minehunt", "16", "16", "40"});
    return save(folder + "/win.png");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: minehunt_snapshots OUTPUT_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    return in_progress(folder) && loss(folder) && win(folder) ? 0 : 1;
}
