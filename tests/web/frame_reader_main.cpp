// Reads a picture of the page's canvas (a PNG on standard input, as the
// browser's toDataURL makes it) with the tests' one screen reader and writes
// what it shows as one line of JSON, so the browser tests judge squares,
// marks, status lines and the arrow by the same rules as every other host.
//   web_frame_reader SCREEN [COLUMNS ROWS] < canvas.png
// SCREEN is vga (640 x 480), ega (640 x 350 shown 480 rows tall) or
// ega-square (640 x 350 as it is). With a board's size it reads the board
// the game lays out for it: one letter a square, a string a row:
//   R raised, no mark     M raised, the mine mark     P raised, the possible-mine mark
//   S sunken (opened)     X a mine shown, as a loss shows it     ? anything else
// The JSON also has the picture's size, whether every frame pixel is one
// standard colour (whole), the status lines' texts (mines in light red; the
// time line in whichever of light red and light green reads as one), where
// the arrow's tip is (or null), and the box of every pixel drawn, that is not
// black, outside the status lines and the arrow (inclusive, or null).
// Exit status 2 for a picture that cannot be read, with the reason.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/frame_reading.h"
#include "support/png_reading.h"

namespace {

// A text read from the frame, as a JSON string: the reader's characters are
// the font's printable ASCII or '?'.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F ? c : '?';
    }
    return out + "\"";
}

char square_letter(const frame_view& frame, const board_geometry& board, int column, int row)
{
    if (mine_shown(frame, board, column, row)) {
        return 'X';
    }
    switch (look_of(frame, board, column, row)) {
    case square_look::sunken: return 'S';
    case square_look::other: return '?';
    case square_look::raised: break;
    }
    switch (mark_of(frame, board, column, row)) {
    case square_mark::none: return 'R';
    case square_mark::mine: return 'M';
    case square_mark::maybe: return 'P';
    case square_mark::other: break;
    }
    return '?';
}

// The box of the drawn pixels, leaving out the status lines' two rows of
// text cells and whatever the arrow covers.
std::string drawn_box(const frame_picture& frame)
{
    const int lines_top = mines_line_y(frame.height) - 4, lines_bottom = time_line_y(frame.height) + 4;
    int x0 = FRAME_WIDTH, y0 = frame.height, x1 = -1, y1 = -1;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            const bool in_lines = x < 11 * 8 && y >= lines_top && y < lines_bottom;
            if (in_lines || frame.hidden(x, y) || frame.at(x, y) == BLACK) {
                continue;
            }
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) {
        return "null";
    }
    return "[" + std::to_string(x0) + "," + std::to_string(y0) + "," + std::to_string(x1) + "," + std::to_string(y1) +
           "]";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: web_frame_reader vga|ega|ega-square [COLUMNS ROWS] < canvas.png\n");
        return 2;
    }
    const std::string screen = argv[1];
    if (screen != "vga" && screen != "ega" && screen != "ega-square") {
        std::fprintf(stderr, "web_frame_reader: no screen '%s'\n", argv[1]);
        return 2;
    }
    const int frame_height = screen == "vga" ? FRAME_HEIGHT : EGA_FRAME_HEIGHT;
    const bool rows_repeated = screen == "ega";
    rgb_image image;
    std::string why;
    if (!read_png(stdin, image, why)) {
        std::fprintf(stderr, "web_frame_reader: not a picture: %s\n", why.c_str());
        return 2;
    }
    const frame_picture frame = read_frame(image, frame_height, rows_repeated);

    std::string time_colour = "null", time_text = quoted(time_line(frame, LIGHTRED));
    if (time_shown(frame, LIGHTRED) >= 0) {
        time_colour = "\"red\"";
    } else if (time_shown(frame, LIGHTGREEN) >= 0) {
        time_colour = "\"green\"";
        time_text = quoted(time_line(frame, LIGHTGREEN));
    }
    std::string out = "{\"size\":[" + std::to_string(image.width) + "," + std::to_string(image.height) + "]";
    out += ",\"whole\":" + std::string(frame.bad_blocks == 0 && frame.scale == 1 ? "true" : "false");
    out += ",\"mines\":" + quoted(mines_line(frame, LIGHTRED));
    out += ",\"time\":" + time_text + ",\"timeColour\":" + time_colour;
    std::string pointer = "null";
    if (frame.pointer_seen) {
        pointer = "[" + std::to_string(frame.pointer_x) + "," + std::to_string(frame.pointer_y) + "]";
    }
    out += ",\"pointer\":" + pointer;
    out += ",\"drawn\":" + drawn_box(frame);
    if (argc == 4) {
        const int columns = std::atoi(argv[2]), rows = std::atoi(argv[3]);
        const board_geometry board = board_of(columns, rows, frame_height);
        out += ",\"squares\":[";
        for (int row = 0; row < rows; ++row) {
            std::string letters;
            for (int column = 0; column < columns; ++column) {
                letters += square_letter(frame, board, column, row);
            }
            out += (row > 0 ? "," : "") + quoted(letters);
        }
        out += "]";
    }
    out += "}\n";
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
