// Checked play from bytes: the board from the first six bytes, then one
// action after another, each decoded only when the previous one has been
// fed, so actions that aim at a mine-free or a mined square can look at the
// field as it stands. Every input moment is looked at first (scripted_check_at
// runs while the program is idle, before that moment's input arrives).
//
// Header: options (bit 0 the 640 x 350 screen, bit 1 long pauses: the clock
// jumps straight to each moment instead of waking every second), columns,
// rows, mines, and two bytes added to the start time (which seeds the field).
// Actions, opcode % 16 (the opcode's high nibble is the variant):
//   0-2 click a square    3-4 right click    5 both-buttons click
//   6 move to a pixel in and around the board, or to an extreme position
//   7 press a raw button  8 release one (buttons 0-3, 15 and ones the driver
//     ignores)
//   9 pause (up to 5 s; in long-pause mode up to 65,535 s)
//   10 a key (variant odd: an extended key, 0 then the code)
//   11 open a closed mine-free square   12 mark a mine   13 both buttons on a
//     count   14 a whole click in one moment (variant 15: up to 600 of them)
//   15 drag from one square to another
// A square is two bytes (column, row, each taken modulo the board); the
// variant picks the pixel inside it, so edges are hit too.
//
// What is checked, from the state the program leaves between passes:
// - the phase is told by the pointer's hide depth: 0 in play, 1 after a win,
//   2 after a loss (the win and the loss displays each hide it once more);
// - in play: closed_safe is the closed mine-free squares, less one for a
//   pushed-in square, plus the mines a negative count never placed (in 16
//   bits); mines_left is mine_count less the mine marks (in 16 bits); at most
//   one square is pushed in and it is under the pointer; no opened square
//   has a mine or a mine mark; the pointer stays inside its ranges; every
//   square looks as its record says (raised with its mark's colour, or
//   sunken); the status lines read mines_left and the seconds since the game
//   began;
// - after a win: every mine-free square open, every mine mark-MINE and drawn
//   so, the mines line at 0 and the time line in green with the seconds of the
//   winning moment; after a loss: a mine opened or pushed in under the
//   pointer, every mine shown, every wrong mine mark crossed;
// - in every phase: each mine-free square's count is the number of mines
//   around it, and every opened mine-free square, read back from the frame
//   last presented (where the pointer leaves it visible), shows that count's
//   digit in the count's colour on the light-grey face, or a bare face for 0;
// - the squares one moment opens are the square under the pointer (or, by
//   both buttons on an opened count, its neighbours) and squares next to a
//   mine-free square it opened with no mine around it: a fill stops at every
//   numbered square;
// - nothing is drawn between the status lines' 11 characters and the board;
// - between two moments without a key the field's mines stay put and opened
//   squares stay open, and an ended game stays exactly as it ended; after a
//   key a fresh game is running (nothing opened, at most one square marked or
//   pushed in by buttons held across the key);
// - the program ends only after Esc, with status 0, and writes no text.
#include "reliability/checked_play.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <deque>

#include "app/app.h"
#include "devices/mouse.h"
#include "field/field.h"
#include "hosts/scripted/scripted_host.h"
#include "platform/font.h"
#include "platform/framebuffer.h"
#include "platform/mouse_driver.h"
#include "play/play.h"
#include "support/game_script.h"

namespace {

constexpr int64_t FIRST_MOMENT_MS = 100;
constexpr int64_t STEP_MS = 20;
constexpr int64_t START_SECONDS = 1700000000;

enum input_kind { MOVE, DOWN, UP, KEY };

struct fed_input {
    input_kind kind;
    int16_t a, b; // x and y, a button, or a key code
};

struct moment {
    std::vector<fed_input> inputs;
    int64_t gap_ms = STEP_MS; // until the next moment
};

enum class phase { playing, won, lost };

const char* phase_name(phase p)
{
    return p == phase::playing ? "play" : p == phase::won ? "won" : "lost";
}

// The field as one check saw it.
struct observation {
    bool valid = false;
    phase state = phase::playing;
    std::vector<uint8_t> content, opened, marks;
};

// Seconds wrapped into 16 bits, as a signed value.
int16_t wrap16(int64_t value)
{
    int64_t low = ((value % 65536) + 65536) % 65536;
    return static_cast<int16_t>(low >= 32768 ? low - 65536 : low);
}

// A status line's text: the label and the value in four characters, with
// values that do not fit shown as the documented extremes.
std::string status_text(const char* label, int value, bool is_time)
{
    if (value > 9999) {
        value = 9999;
    } else if (value < -999) {
        value = is_time ? 9999 : -999;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%s%4d", label, value);
    return text;
}

std::string square_name(int col, int row)
{
    return "square " + std::to_string(col) + "," + std::to_string(row);
}

int mines_around(int16_t col, int16_t row)
{
    int mines = 0;
    for (int k = 0; k < 8; k++) {
        int16_t nc = static_cast<int16_t>(col + NEIGHBOUR_COLUMN[k]), nr = static_cast<int16_t>(row + NEIGHBOUR_ROW[k]);
        mines += in_bounds(nc, nr) && cell_at(nc, nr).content == MINE;
    }
    return mines;
}

// The colour a player sees each count in: 1 light blue, 2 light green,
// 3 yellow, 4 light red, 5 and more light magenta.
uint8_t count_colour_seen(uint8_t count)
{
    static const uint8_t colours[9] = {7, 9, 10, 14, 12, 13, 13, 13, 13};
    return colours[count];
}

class player {
public:
    player(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    checked_play_report run();

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;

    bool long_pauses_ = false;
    int16_t columns_ = 0, rows_ = 0; // as the header asked for them
    int64_t start_seconds_ = START_SECONDS;
    int64_t game_start_ = START_SECONDS; // clock second the running game began
    std::deque<moment> pending_;
    int keys_last_moment_ = 0;
    bool esc_fed_ = false;
    int64_t last_moment_ms_ = 0;
    std::string win_time_text_;
    observation before_;
    checked_play_report report_;

    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    bool exhausted() const { return at_ >= size_; }

    void fault(int64_t now, const std::string& what);
    void on_check(int64_t now);
    void verify(int64_t now);
    bool verify_playing(int64_t now);
    bool verify_won(int64_t now);
    bool verify_lost(int64_t now);
    bool status_margin_blank(int64_t now);
    bool openings_follow_the_rules(int64_t now, const observation& seen);
    bool counts_match_the_mines(int64_t now);
    bool counts_drawn_as_seen(int64_t now);

    // Decoding actions into moments.
    void decode_action();
    int16_t square_x(int16_t col, int offset) const { return static_cast<int16_t>(board_left + 15 * col + offset); }
    int16_t square_y(int16_t row, int offset) const { return static_cast<int16_t>(board_top + 15 * row + offset); }
    void add(std::vector<fed_input> inputs, int64_t gap = STEP_MS) { pending_.push_back({std::move(inputs), gap}); }
    void point(int16_t col, int16_t row, int offset) { add({{MOVE, square_x(col, offset), square_y(row, offset)}}); }
    void button(input_kind kind, int16_t b) { add({{kind, b, 0}}); }
    void click(int16_t col, int16_t row, int offset, int16_t b);
    void both_click(int16_t col, int16_t row, int offset, bool left_up_first);
    void burst_click(int16_t col, int16_t row, int offset, int which);
    bool pick_where(bool (*wanted)(const cell&), int16_t& col, int16_t& row);
};

void player::fault(int64_t now, const std::string& what)
{
    if (report_.faults.size() < 8) {
        report_.faults.push_back("at " + std::to_string(now) + " ms: " + what);
    }
}

checked_play_report player::run()
{
    uint8_t options_byte = next();
    uint8_t column_byte = next(), row_byte = next(), mine_byte = next();
    uint8_t start_high = next(), start_low = next();

    scripted_options options;
    bool ega = options_byte & 1;
    long_pauses_ = options_byte & 2;
    options.adapter = ega ? HOST_ADAPTER_EGA : HOST_ADAPTER_VGA;
    options.wake_every_second = !long_pauses_;
    start_seconds_ = START_SECONDS + (start_high << 8 | start_low);
    options.start_seconds = start_seconds_;
    game_start_ = start_seconds_;

    // Small boards mostly, some of any size, some at the screen's default.
    int16_t default_rows = ega ? 20 : 28;
    int x = column_byte < 208 ? 1 + column_byte % 8 : column_byte < 240 ? 1 + column_byte % 29 : 0;
    int y = row_byte < 208 ? 1 + row_byte % 8 : row_byte < 240 ? 1 + row_byte % (default_rows - 1) : 0;
    columns_ = static_cast<int16_t>(x != 0 ? x : 30);
    rows_ = static_cast<int16_t>(y != 0 ? y : default_rows);
    int squares = columns_ * rows_;
    int m;
    if (mine_byte < 160) {
        m = 1 + mine_byte * squares / 800; // up to a fifth of the board
    } else if (mine_byte < 200) {
        m = 0; // the default count
    } else if (mine_byte < 216) {
        m = std::max(1, squares - mine_byte % 3); // full or nearly full
    } else if (mine_byte < 240) {
        m = -(1 + mine_byte % 8); // a negative count places no mines
    } else {
        static const int far_negative[4] = {-32768, -32767, -5000, -1000};
        m = far_negative[mine_byte % 4];
    }
    std::vector<std::string> args = {"minehunt", std::to_string(x), std::to_string(y), std::to_string(m)};
    report_.setup = std::string(ega ? "EGA" : "VGA") + (long_pauses_ ? " long pauses" : "") + " start " +
                    std::to_string(start_seconds_) + ": minehunt " + args[1] + " " + args[2] + " " + args[3];

    scripted_setup(options);
    scripted_check_at(FIRST_MOMENT_MS, [this] { on_check(FIRST_MOMENT_MS); });
    scripted_result result = scripted_run(args);

    if (result.exited) {
        report_.exited = true;
        if (!esc_fed_) {
            fault(scripted_now_ms(), "the program ended (status " + std::to_string(result.status) + ") without Esc");
        } else if (result.status != 0) {
            fault(scripted_now_ms(), "Esc ended the program with status " + std::to_string(result.status));
        }
    }
    if (!result.console.empty() || !result.output.empty()) {
        fault(scripted_now_ms(), "the program wrote text: " + result.console + result.output);
    }
    return report_;
}

void player::on_check(int64_t now)
{
    verify(now);
    if (!report_.faults.empty()) {
        return; // stop at the first fault; the run then ends
    }
    // An action that finds nothing to aim at adds no moment: read on.
    while (pending_.empty() && !exhausted()) {
        decode_action();
    }
    if (pending_.empty()) {
        return;
    }
    moment m = std::move(pending_.front());
    pending_.pop_front();
    keys_last_moment_ = 0;
    for (const fed_input& input : m.inputs) {
        switch (input.kind) {
        case MOVE: scripted_move(now, input.a, input.b); break;
        case DOWN: scripted_button(now, input.a, true); break;
        case UP: scripted_button(now, input.a, false); break;
        case KEY:
            scripted_key(now, static_cast<uint8_t>(input.a));
            keys_last_moment_++;
            esc_fed_ = esc_fed_ || input.a == 27;
            break;
        }
    }
    if (keys_last_moment_ > 0) {
        // The game the keys leave running began at this very moment.
        game_start_ = start_seconds_ + now / 1000;
    }
    last_moment_ms_ = now;
    int64_t at = now + std::max<int64_t>(1, m.gap_ms);
    scripted_check_at(at, [this, at] { on_check(at); });
}

bool player::status_margin_blank(int64_t now)
{
    for (int16_t centre : {static_cast<int16_t>(screen_maxy / 2 - 10), static_cast<int16_t>(screen_maxy / 2 + 10)}) {
        for (int16_t y = static_cast<int16_t>(centre - 4); y < centre + 4; y++) {
            for (int16_t x = 88; x < board_left; x++) {
                if (pixel_at(x, y) != BLACK) {
                    fault(now, "status line drawn at x " + std::to_string(x) + ", y " + std::to_string(y));
                    return false;
                }
            }
        }
    }
    return true;
}

// Squares opened by one moment's input: the square under the pointer by a
// release, or the neighbours of an opened square under the pointer whose
// count its mine marks match, by both buttons; an opened square with no mine
// around it leaves closed only mine-marked neighbours (marks cannot change in
// a moment that opens squares: both happen only under the pointer).
bool player::openings_follow_the_rules(int64_t now, const observation& seen)
{
    auto index = [](int16_t c, int16_t r) { return static_cast<size_t>(c * rows + r); };
    int16_t col = static_cast<int16_t>((mouse_x - board_left) / 15), row = static_cast<int16_t>((mouse_y - board_top) / 15);
    bool any = false;
    for (int16_t c = 0; c < columns; c++) {
        for (int16_t r = 0; r < rows; r++) {
            if (!seen.opened[index(c, r)] || before_.opened[index(c, r)]) {
                continue;
            }
            any = true;
            // A square opens only as the square aimed at, as a neighbour of
            // the count both buttons were used on, or as the neighbour of a
            // square just opened with no mine around it.
            bool aimed = c == col && r == row;
            bool by_both = before_.opened[index(col, row)] && std::abs(c - col) <= 1 && std::abs(r - row) <= 1;
            bool by_fill = false;
            for (int k = 0; k < 8 && !by_fill; k++) {
                int16_t nc = static_cast<int16_t>(c + NEIGHBOUR_COLUMN[k]), nr = static_cast<int16_t>(r + NEIGHBOUR_ROW[k]);
                by_fill = in_bounds(nc, nr) && seen.opened[index(nc, nr)] && !before_.opened[index(nc, nr)] &&
                          cell_at(nc, nr).content == 0;
            }
            if (cell_at(c, r).content != MINE && !aimed && !by_both && !by_fill) {
                fault(now, "the opened " + square_name(c, r) +
                               " was neither aimed at nor next to a square just opened with no mine around it: "
                               "the fill ran on past a count");
                return false;
            }
            if (cell_at(c, r).content != 0) {
                continue;
            }
            for (int k = 0; k < 8; k++) {
                int16_t nc = static_cast<int16_t>(c + NEIGHBOUR_COLUMN[k]), nr = static_cast<int16_t>(r + NEIGHBOUR_ROW[k]);
                if (in_bounds(nc, nr) && !cell_at(nc, nr).opened && cell_at(nc, nr).mark != MARK_MINE) {
                    fault(now, "the opened " + square_name(c, r) + " has no mine around it but left " +
                                   square_name(nc, nr) + " closed");
                    return false;
                }
            }
        }
    }
    if (!any) {
        return true;
    }
    if (!before_.opened[index(col, row)]) {
        if (!seen.opened[index(col, row)]) {
            fault(now, "squares opened while " + square_name(col, row) + " under the pointer stayed closed");
            return false;
        }
        return true;
    }
    int marks = 0;
    for (int k = 0; k < 8; k++) {
        int16_t nc = static_cast<int16_t>(col + NEIGHBOUR_COLUMN[k]), nr = static_cast<int16_t>(row + NEIGHBOUR_ROW[k]);
        marks += in_bounds(nc, nr) && cell_at(nc, nr).mark == MARK_MINE;
    }
    if (marks != cell_at(col, row).content) {
        fault(now, "both buttons on " + square_name(col, row) + " opened squares with " + std::to_string(marks) +
                       " mine marks around a count of " + std::to_string(cell_at(col, row).content));
        return false;
    }
    return true;
}

bool player::counts_match_the_mines(int64_t now)
{
    for (int16_t c = 0; c < columns; c++) {
        for (int16_t r = 0; r < rows; r++) {
            uint8_t content = cell_at(c, r).content;
            if (content != MINE && content != mines_around(c, r)) {
                fault(now, square_name(c, r) + " counts " + std::to_string(content) + " with " +
                               std::to_string(mines_around(c, r)) + " mines around it");
                return false;
            }
        }
    }
    return true;
}

// Each opened mine-free square as the frame last presented shows it: the
// digit's 8 x 8 cell (centred on the square, one row low) holds the glyph's
// pixels in the count's colour and the face's light grey everywhere else.
// Pixels the pointer may cover are not looked at.
bool player::counts_drawn_as_seen(int64_t now)
{
    const std::vector<uint8_t>& frame = scripted_last_frame();
    int16_t height = scripted_frame_height();
    if (frame.size() != static_cast<size_t>(640 * height)) {
        fault(now, "no frame presented");
        return false;
    }
    bool pointer_shown = pointer_hide_depth() == 0;
    int px = pointer_x(), py = pointer_y();
    for (int16_t c = 0; c < columns; c++) {
        for (int16_t r = 0; r < rows; r++) {
            const cell& square = cell_at(c, r);
            if (!square.opened || square.content == MINE) {
                continue;
            }
            int x0 = board_left + 15 * c + 3, y0 = board_top + 15 * r + 4;
            const uint8_t* glyph = font8x8[static_cast<uint8_t>('0' + square.content)];
            for (int y = 0; y < 8; y++) {
                for (int x = 0; x < 8; x++) {
                    int fx = x0 + x, fy = y0 + y;
                    if (pointer_shown && fx >= px && fx < px + 10 && fy >= py && fy < py + 16) {
                        continue;
                    }
                    bool ink = square.content != 0 && (glyph[y] & (0x80 >> x)) != 0;
                    uint8_t wanted = ink ? count_colour_seen(square.content) : 7;
                    uint8_t shown = frame[static_cast<size_t>(fy * 640 + fx)];
                    if (shown != wanted) {
                        fault(now, "the opened " + square_name(c, r) + " with count " + std::to_string(square.content) +
                                       " shows colour " + std::to_string(shown) + " at " + std::to_string(fx) + "," +
                                       std::to_string(fy) + " where its digit wants " + std::to_string(wanted));
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

bool player::verify_playing(int64_t now)
{
    board_origin board{board_left, board_top};
    int closed_free = 0, pressed = 0, mine_marks = 0;
    int16_t pressed_col = -1, pressed_row = -1;
    for (int16_t c = 0; c < columns; c++) {
        for (int16_t r = 0; r < rows; r++) {
            const cell& square = cell_at(c, r);
            if (square.opened && square.content == MINE) {
                fault(now, square_name(c, r) + ": a mine is open in play");
                return false;
            }
            if (square.opened && square.mark == MARK_MINE) {
                fault(now, square_name(c, r) + ": opened with a mine mark");
                return false;
            }
            closed_free += square.content != MINE && !square.opened;
            mine_marks += square.mark == MARK_MINE;
            bool pushed_in = square.pressed && !square.opened;
            if (pushed_in) {
                pressed++;
                pressed_col = c;
                pressed_row = r;
            }
            square_look look = look_of(board, c, r);
            if (square.opened || pushed_in) {
                if (look != square_look::sunken) {
                    fault(now, square_name(c, r) + ": open or pushed in but not drawn sunken");
                    return false;
                }
            } else {
                static const uint8_t mark_colours[3] = {LIGHTGRAY, LIGHTRED, LIGHTBLUE};
                if (look != square_look::raised || square.mark > MARK_MAYBE ||
                    mark_colour(board, c, r) != mark_colours[square.mark]) {
                    fault(now, square_name(c, r) + ": closed but not drawn raised with its mark");
                    return false;
                }
            }
        }
    }
    int placed_none = mine_count < 0 ? -mine_count : 0;
    if (closed_safe != static_cast<int16_t>(closed_free - pressed + placed_none)) {
        fault(now, "closed_safe " + std::to_string(closed_safe) + " with " + std::to_string(closed_free) +
                       " closed mine-free squares and " + std::to_string(pressed) + " pushed in");
        return false;
    }
    if (mines_left != static_cast<int16_t>(mine_count - mine_marks)) {
        fault(now, "mines_left " + std::to_string(mines_left) + " with " + std::to_string(mine_marks) + " mine marks");
        return false;
    }
    if (pressed > 1) {
        fault(now, std::to_string(pressed) + " squares pushed in");
        return false;
    }
    if (pressed == 1 && ((mouse_x - board_left) / 15 != pressed_col || (mouse_y - board_top) / 15 != pressed_row)) {
        fault(now, "the pushed-in square is not under the pointer");
        return false;
    }
    if (pointer_x() < board_left || pointer_x() > board_left + 15 * columns - 3 || pointer_y() < board_top ||
        pointer_y() > board_top + 15 * rows - 3) {
        fault(now, "pointer at " + std::to_string(pointer_x()) + "," + std::to_string(pointer_y()) + " off the board");
        return false;
    }
    std::string mines = status_text("Mines: ", mines_left, false);
    if (!mines_line_reads(mines, LIGHTRED) && !(mines_left == 0 && line_is_blank(static_cast<int16_t>(screen_maxy / 2 - 10)))) {
        fault(now, "the mines line does not read '" + mines + "'");
        return false;
    }
    int16_t elapsed = wrap16(start_seconds_ + now / 1000 - game_start_);
    std::string time = status_text(" Time: ", elapsed, true);
    if (!time_line_reads(time, LIGHTRED) && !(elapsed == 0 && line_is_blank(static_cast<int16_t>(screen_maxy / 2 + 10)))) {
        fault(now, "the time line does not read '" + time + "'");
        return false;
    }
    return true;
}

bool player::verify_won(int64_t now)
{
    board_origin board{board_left, board_top};
    for (int16_t c = 0; c < columns; c++) {
        for (int16_t r = 0; r < rows; r++) {
            const cell& square = cell_at(c, r);
            if (square.content != MINE && !square.opened) {
                fault(now, "won with the mine-free " + square_name(c, r) + " closed");
                return false;
            }
            if (square.content == MINE &&
                (square.mark != MARK_MINE || mark_colour(board, c, r) != LIGHTRED || centre_colour(board, c, r) != YELLOW)) {
                fault(now, "won without the mine mark on " + square_name(c, r));
                return false;
            }
        }
    }
    if (closed_safe != 0) {
        fault(now, "won with closed_safe " + std::to_string(closed_safe));
        return false;
    }
    if (!mines_line_reads("Mines:    0", LIGHTRED)) {
        fault(now, "won without 'Mines:    0'");
        return false;
    }
    if (!time_line_reads(win_time_text_, LIGHTGREEN)) {
        fault(now, "won without '" + win_time_text_ + "' in green");
        return false;
    }
    return true;
}

bool player::verify_lost(int64_t now)
{
    bool found_mine = false;
    int16_t col = static_cast<int16_t>((mouse_x - board_left) / 15), row = static_cast<int16_t>((mouse_y - board_top) / 15);
    for (int16_t c = 0; c < columns; c++) {
        for (int16_t r = 0; r < rows; r++) {
            const cell& square = cell_at(c, r);
            int16_t x0 = static_cast<int16_t>(board_left + 15 * c), y0 = static_cast<int16_t>(board_top + 15 * r);
            if (square.content == MINE) {
                found_mine = found_mine || square.opened || (square.pressed && c == col && r == row);
                if (pixel_at(x0 + 2, y0 + 3) != LIGHTRED || pixel_at(x0 + 7, y0 + 8) != BLACK) {
                    fault(now, "lost without showing the mine on " + square_name(c, r));
                    return false;
                }
            } else if (square.mark == MARK_MINE && (pixel_at(x0, y0) != YELLOW || pixel_at(x0 + 14, y0 + 14) != YELLOW)) {
                fault(now, "lost without crossing the wrong mark on " + square_name(c, r));
                return false;
            }
        }
    }
    if (!found_mine) {
        fault(now, "lost with no mine opened or released on");
        return false;
    }
    return true;
}

void player::verify(int64_t now)
{
    report_.checks++;
    int16_t depth = pointer_hide_depth();
    if (depth < 0 || depth > 2) {
        fault(now, "pointer hide depth " + std::to_string(depth));
        return;
    }
    observation seen;
    seen.valid = true;
    seen.state = depth == 0 ? phase::playing : depth == 1 ? phase::won : phase::lost;
    int cells = columns * rows;
    seen.content.resize(static_cast<size_t>(cells));
    seen.opened.resize(static_cast<size_t>(cells));
    seen.marks.resize(static_cast<size_t>(cells));
    int opened = 0, marked = 0;
    for (int i = 0; i < cells; i++) {
        seen.content[static_cast<size_t>(i)] = field[i].content;
        seen.opened[static_cast<size_t>(i)] = field[i].opened;
        seen.marks[static_cast<size_t>(i)] = field[i].mark;
        opened += field[i].opened != 0;
        marked += field[i].mark != MARK_NONE;
    }
    if (columns != columns_ || rows != rows_) {
        fault(now, "the board is " + std::to_string(columns) + " x " + std::to_string(rows));
        return;
    }

    // How the phase may have changed since the last look.
    bool newly_ended = false;
    if (before_.valid && keys_last_moment_ == 0) {
        if (seen.content != before_.content) {
            fault(now, "the mines moved without a key (" + std::string(phase_name(before_.state)) + " to " +
                           phase_name(seen.state) + ")");
            return;
        }
        for (int i = 0; i < cells; i++) {
            if (before_.opened[static_cast<size_t>(i)] && !seen.opened[static_cast<size_t>(i)]) {
                fault(now, "an opened square closed without a key");
                return;
            }
        }
        if (before_.state != phase::playing &&
            (seen.state != before_.state || seen.opened != before_.opened || seen.marks != before_.marks)) {
            fault(now, std::string("an ended game (") + phase_name(before_.state) + ") changed without a key");
            return;
        }
        if (before_.state == phase::playing && !openings_follow_the_rules(now, seen)) {
            return;
        }
        newly_ended = before_.state == phase::playing && seen.state != phase::playing;
    } else if (before_.valid) {
        if (before_.state == phase::playing) {
            report_.key_endings++;
        }
        if (opened != 0 || (seen.state == phase::playing && marked > 1) || seen.state == phase::lost ||
            (seen.state == phase::won && mine_count != cells)) {
            fault(now, std::string("after a key: no fresh game (") + phase_name(seen.state) + ", " +
                           std::to_string(opened) + " open, " + std::to_string(marked) + " marked)");
            return;
        }
        newly_ended = seen.state == phase::won;
    } else {
        newly_ended = seen.state != phase::playing; // only the all-mine board is won at once
    }
    if (newly_ended && seen.state == phase::won) {
        report_.wins++;
        // The winning pass drew the seconds counted at the moment that won.
        win_time_text_ = status_text(" Time: ", wrap16(start_seconds_ + last_moment_ms_ / 1000 - game_start_), true);
    } else if (newly_ended) {
        report_.losses++;
    }
    before_ = std::move(seen);

    if (!status_margin_blank(now) || !counts_match_the_mines(now) || !counts_drawn_as_seen(now)) {
        return;
    }
    switch (before_.state) {
    case phase::playing: verify_playing(now); break;
    case phase::won: verify_won(now); break;
    case phase::lost: verify_lost(now); break;
    }
}

void player::click(int16_t col, int16_t row, int offset, int16_t b)
{
    point(col, row, offset);
    button(DOWN, b);
    button(UP, b);
}

void player::both_click(int16_t col, int16_t row, int offset, bool left_up_first)
{
    point(col, row, offset);
    button(DOWN, 0);
    button(DOWN, 1);
    button(UP, left_up_first ? 0 : 1);
    button(UP, left_up_first ? 1 : 0);
}

void player::burst_click(int16_t col, int16_t row, int offset, int which)
{
    int16_t x = square_x(col, offset), y = square_y(row, offset);
    if (which == 2) {
        add({{MOVE, x, y}, {DOWN, 0, 0}, {DOWN, 1, 0}, {UP, 0, 0}, {UP, 1, 0}});
    } else {
        int16_t b = static_cast<int16_t>(which);
        add({{MOVE, x, y}, {DOWN, b, 0}, {UP, b, 0}});
    }
}

// Picks, with the next byte, one of the squares the test accepts; false
// when there is none (or the game is not in play).
bool player::pick_where(bool (*wanted)(const cell&), int16_t& col, int16_t& row)
{
    uint8_t choice = next();
    if (pointer_hide_depth() != 0) {
        return false;
    }
    std::vector<int> found;
    for (int i = 0; i < columns * rows; i++) {
        if (wanted(field[i])) {
            found.push_back(i);
        }
    }
    if (found.empty()) {
        return false;
    }
    int i = found[static_cast<size_t>(choice) * found.size() / 256];
    col = static_cast<int16_t>(i / rows);
    row = static_cast<int16_t>(i % rows);
    return true;
}

void player::decode_action()
{
    uint8_t op = next();
    int variant = op >> 4;
    int offset = variant < 15 ? variant : 7;
    auto square = [this](int16_t& c, int16_t& r) {
        c = static_cast<int16_t>(next() % columns);
        r = static_cast<int16_t>(next() % rows);
    };
    int16_t col = 0, row = 0;
    switch (op % 16) {
    case 0:
    case 1:
    case 2:
        square(col, row);
        click(col, row, offset, 0);
        break;
    case 3:
    case 4:
        square(col, row);
        click(col, row, offset, 1);
        break;
    case 5:
        square(col, row);
        both_click(col, row, offset, variant & 1);
        break;
    case 6: {
        int16_t x, y;
        if (variant & 8) {
            static const int16_t extremes[8] = {INT16_MIN, -1, 0, 99, 639, 640, 479, INT16_MAX};
            x = extremes[next() % 8];
            y = extremes[next() % 8];
        } else {
            int width = 15 * columns + 80, height = 15 * rows + 80;
            x = static_cast<int16_t>(board_left - 40 + next() * width / 255);
            y = static_cast<int16_t>(board_top - 40 + next() * height / 255);
        }
        add({{MOVE, x, y}});
        break;
    }
    case 7:
    case 8: {
        static const int16_t buttons[8] = {0, 1, 0, 1, 2, 3, 15, 16};
        button(op % 16 == 7 ? DOWN : UP, buttons[variant % 8]);
        break;
    }
    case 9: {
        int64_t gap = next() * int64_t{20};
        if (long_pauses_ && (variant & 1)) {
            int64_t high = next();
            int64_t low = next();
            gap += (high << 8 | low) * 1000;
        }
        add({}, gap);
        break;
    }
    case 10: {
        uint8_t code = next();
        if (variant & 1) {
            add({{KEY, 0, 0}, {KEY, code, 0}});
        } else {
            add({{KEY, code, 0}});
        }
        break;
    }
    case 11:
        if (pick_where([](const cell& c) { return c.content != MINE && !c.opened && c.mark != MARK_MINE; }, col, row)) {
            if (variant & 1) {
                burst_click(col, row, offset, 0);
            } else {
                click(col, row, offset, 0);
            }
        }
        break;
    case 12:
        if (pick_where([](const cell& c) { return c.content == MINE && c.mark != MARK_MINE; }, col, row)) {
            click(col, row, offset, 1);
        }
        break;
    case 13:
        if (pick_where([](const cell& c) { return c.opened && c.content >= 1 && c.content <= 8; }, col, row)) {
            both_click(col, row, offset, variant & 1);
        }
        break;
    case 14:
        square(col, row);
        if (variant == 15) {
            // A storm of clicks in one moment, past what the driver's queue
            // holds (its oldest changes are then applied unseen).
            std::vector<fed_input> storm = {{MOVE, square_x(col, 7), square_y(row, 7)}};
            int16_t b = static_cast<int16_t>(next() % 2);
            for (int i = 1 + next() * 600 / 255; i > 0; i--) {
                storm.push_back({DOWN, b, 0});
                storm.push_back({UP, b, 0});
            }
            add(std::move(storm));
        } else {
            burst_click(col, row, offset, variant % 3);
        }
        break;
    case 15: {
        int16_t to_col = 0, to_row = 0;
        square(col, row);
        square(to_col, to_row);
        point(col, row, offset);
        button(DOWN, 0);
        int steps = 1 + variant % 4;
        for (int i = 1; i <= steps; i++) {
            add({{MOVE, static_cast<int16_t>(square_x(col, offset) + (square_x(to_col, offset) - square_x(col, offset)) * i / steps),
                  static_cast<int16_t>(square_y(row, offset) + (square_y(to_row, offset) - square_y(row, offset)) * i / steps)}});
        }
        button(UP, 0);
        break;
    }
    }
}

} // namespace

checked_play_report checked_play(const uint8_t* data, size_t size)
{
    player p(data, size);
    return p.run();
}
