// Fuzz target: any argument vector. The first byte picks the screen (bit 0:
// 640 x 350) and, with bit 1 and nothing after it, an empty vector; the rest
// splits at NUL bytes into the program's name and its arguments. The program
// runs with no input (it stops at its first wait), and the board it set up,
// or its refusal, must match a small model of the reading rules below,
// whose number reading is written apart from the program's own.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "field/field.h"
#include "hosts/scripted/scripted_host.h"
#include "platform/framebuffer.h"
#include "platform/mouse_driver.h"
#include "play/play.h"
#include "support/game_script.h"
#include "support/usage_text.h"

namespace {

[[noreturn]] void fail(const std::string& what, const std::vector<std::string>& args)
{
    std::fprintf(stderr, "command line fault: %s\n  arguments:", what.c_str());
    for (const std::string& arg : args) {
        std::fprintf(stderr, " \"");
        for (char ch : arg) {
            unsigned char byte = static_cast<unsigned char>(ch);
            if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
                std::fputc(byte, stderr);
            } else {
                std::fprintf(stderr, "\\x%02x", byte);
            }
        }
        std::fprintf(stderr, "\"");
    }
    std::fprintf(stderr, " (%zu)\n", args.size());
    std::abort();
}

// One number, read by rules written apart from the program's own reading,
// so that a mistake cannot hide by being made twice: the leading white space
// is the byte set 9-13 and 32; one sign may follow; the value is the run of
// digits after it, weighed from the right by the powers of ten modulo 65536
// (each sum and product cut to 16 bits), negated modulo 65536 for a minus;
// the result is those 16 bits read as a two's-complement number.
bool is_leading_space(unsigned char byte)
{
    return byte == 32 || (byte >= 9 && byte <= 13);
}

int model_number(const std::string& text)
{
    size_t first = 0;
    while (first < text.size() && is_leading_space(static_cast<unsigned char>(text[first]))) {
        first++;
    }
    char sign = first < text.size() ? text[first] : '\0';
    if (sign == '+' || sign == '-') {
        first++;
    }
    size_t past = first;
    while (past < text.size() && std::isdigit(static_cast<unsigned char>(text[past])) != 0) {
        past++;
    }
    uint16_t total = 0;
    uint16_t weight = 1; // 10 to the power of the digit's place, modulo 65536
    for (size_t place = past; place > first; place--) {
        uint16_t digit = static_cast<uint16_t>(text[place - 1] - '0');
        total = static_cast<uint16_t>(total + static_cast<uint16_t>(digit * weight));
        weight = static_cast<uint16_t>(weight * 10u);
    }
    if (sign == '-') {
        total = static_cast<uint16_t>(0x10000u - total);
    }
    return (total & 0x8000u) != 0 ? static_cast<int>(total) - 0x10000 : static_cast<int>(total);
}

struct model_board {
    bool refused = false;
    int columns = 30, rows = 0, top = 0, mines = 0;
};

model_board model(const std::vector<std::string>& args, bool ega)
{
    model_board board;
    size_t argc = args.size();
    if (argc > 1 && !(args[1].size() > 0 && args[1][0] >= '0' && args[1][0] <= '9')) {
        board.refused = true;
        return board;
    }
    int x = 0, y = 0, m = 0;
    if (argc >= 2 && argc <= 4) {
        x = model_number(args[1]);
        y = argc >= 3 ? model_number(args[2]) : 0;
        m = argc == 4 ? model_number(args[3]) : 0;
    }
    int default_rows = ega ? 20 : 28;
    board.rows = default_rows;
    board.top = ega ? 25 : 30;
    if (x > 0 && x < 30) {
        board.columns = x;
    }
    if (y > 0 && y < default_rows) {
        board.top += (default_rows - y) * 15 / 2;
        board.rows = y;
    }
    board.mines = m != 0 ? m : board.columns * board.rows * 4 / 25;
    board.refused = board.mines > board.columns * board.rows;
    return board;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bool ega = size > 0 && (data[0] & 1);
    std::vector<std::string> args;
    if (!(size == 1 && (data[0] & 2))) {
        args.emplace_back();
        for (size_t i = 1; i < size; i++) {
            if (data[i] == 0) {
                args.emplace_back();
            } else {
                args.back().push_back(static_cast<char>(data[i]));
            }
        }
    }

    scripted_options options;
    options.adapter = ega ? HOST_ADAPTER_EGA : HOST_ADAPTER_VGA;
    scripted_setup(options);
    scripted_result result = scripted_run(args);
    model_board expected = model(args, ega);

    if (expected.refused) {
        if (!result.exited || result.status != 1) {
            fail("not refused with status 1", args);
        }
        if (result.console != usage_text(args.empty() ? "" : args[0]) || !result.output.empty()) {
            fail("refused without the usage text", args);
        }
        if (scripted_frame_height() != 0) {
            fail("a frame was shown before the refusal", args);
        }
        scripted_setup();
        return 0;
    }

    if (result.exited) {
        fail("ended with status " + std::to_string(result.status) + " instead of playing", args);
    }
    if (!result.console.empty() || !result.output.empty()) {
        fail("wrote text while starting a game", args);
    }
    int max_rows = ega ? 20 : 28;
    if (columns != expected.columns || rows != expected.rows || board_top != expected.top ||
        mine_count != expected.mines || board_left != 100) {
        fail("board " + std::to_string(columns) + " x " + std::to_string(rows) + " at " + std::to_string(board_top) +
                 " with " + std::to_string(mine_count) + " mines; the model says " + std::to_string(expected.columns) +
                 " x " + std::to_string(expected.rows) + " at " + std::to_string(expected.top) + " with " +
                 std::to_string(expected.mines),
             args);
    }
    if (columns < 1 || columns > 30 || rows < 1 || rows > max_rows || board_top < 0 ||
        board_top + 15 * rows > screen_maxy + 1 || screen_maxy != (ega ? 349 : 479)) {
        fail("the board leaves the screen", args);
    }
    if (field == nullptr) {
        fail("no field", args);
    }
    // The whole field is there (the sanitizer sees a short one) and drawn
    // closed; a board full of mines is won at the first pass, every square
    // then carrying the mine mark, and the pointer hidden once.
    bool all_mines = mine_count == columns * rows;
    board_origin board{board_left, board_top};
    for (int16_t c = 0; c < columns; c++) {
        for (int16_t r = 0; r < rows; r++) {
            const cell& square = cell_at(c, r);
            uint8_t mark = all_mines ? MARK_MINE : MARK_NONE;
            if (square.opened || square.mark != mark || look_of(board, c, r) != square_look::raised ||
                mark_colour(board, c, r) != (all_mines ? 12 : 7)) {
                fail("square " + std::to_string(c) + "," + std::to_string(r) + " is not a closed square", args);
            }
        }
    }
    if (closed_safe != static_cast<int16_t>(columns * rows - mine_count) || mines_left != mine_count) {
        fail("counters do not start from the mine count", args);
    }
    if (pointer_hide_depth() != (all_mines ? 1 : 0) || pointer_x() < board_left ||
        pointer_x() > board_left + 15 * columns - 3 || pointer_y() < board_top ||
        pointer_y() > board_top + 15 * rows - 3) {
        fail("the pointer is hidden or off the board", args);
    }
    scripted_setup();
    return 0;
}
