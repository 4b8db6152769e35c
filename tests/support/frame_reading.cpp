// Recovering the frame from a window screenshot, and reading squares, marks,
// text and the pointer's arrow from any frame of palette indices.
#include "support/frame_reading.h"

#include <algorithm>
#include <cstdlib>

#include "platform/font.h"

namespace {

// A colour's position is its palette index, which colour_index returns, so the order matters as
// much as the values.
constexpr uint32_t STANDARD_RGB[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The game's arrow, tip at the top left: 'X' black outline, '#' white
// inside, '.' not drawn.
constexpr int ARROW_WIDTH = 10;
constexpr int ARROW_HEIGHT = 16;
// Each string must be ARROW_WIDTH characters long, since arrow_at and find_pointer index every
// column. The first character must stay 'X', because find_pointer tries only positions whose own
// pixel is black.
const char* const ARROW[ARROW_HEIGHT] = {
    "X.........", "XX........", "X#X.......", "X##X......", "X###X.....", "X####X....",
    "X#####X...", "X######X..", "X#######X.", "X########X", "X#####XXXX", "X##X##X...",
    "X#X.X##X..", "XX..X##X..", "X....X##X.", ".....XXXX.",
};

// Only an exact match counts; a blended or slightly shifted colour gives NOT_A_COLOUR instead of
// the nearest entry.
uint8_t colour_index(uint32_t rgb)
{
    for (int i = 0; i < 16; ++i) {
        if (STANDARD_RGB[i] == rgb) {
            return static_cast<uint8_t>(i);
        }
    }
    return NOT_A_COLOUR;
}

// The full 10 by 16 box has to fit in the frame, so an arrow cut off by the right or bottom edge
// is not recognised. Pixels marked '.' may have any colour, as the background shows through there.
bool arrow_at(const frame_view& frame, int x, int y)
{
    if (x + ARROW_WIDTH > frame.width || y + ARROW_HEIGHT > frame.height) {
        return false;
    }
    for (int row = 0; row < ARROW_HEIGHT; ++row) {
        for (int column = 0; column < ARROW_WIDTH; ++column) {
            char shade = ARROW[row][column];
            if (shade != '.' && frame.at(x + column, y + row) != (shade == 'X' ? BLACK : WHITE)) {
                return false;
            }
        }
    }
    return true;
}

// Takes the first match, scanning from the top and left to right, then marks just the drawn arrow
// pixels in under_pointer, so that background visible inside the arrow's box is still checked. It
// expects pointer_seen to be false on entry; were it already true, the search would be skipped and
// the old position marked.
void find_pointer(frame_picture& frame)
{
    frame.under_pointer.assign(static_cast<size_t>(FRAME_WIDTH * frame.height), 0);
    // The flag is tested here as well because the break below leaves only the inner loop.
    for (int y = 0; y < frame.height && !frame.pointer_seen; ++y) {
        for (int x = 0; x < FRAME_WIDTH; ++x) {
            if (frame.at(x, y) == BLACK && arrow_at(frame, x, y)) {
                frame.pointer_seen = true;
                frame.pointer_x = x;
                frame.pointer_y = y;
                break;
            }
        }
    }
    if (!frame.pointer_seen) {
        return;
    }
    for (int row = 0; row < ARROW_HEIGHT; ++row) {
        for (int column = 0; column < ARROW_WIDTH; ++column) {
            if (ARROW[row][column] != '.') {
                frame.under_pointer[static_cast<size_t>((frame.pointer_y + row) * FRAME_WIDTH + frame.pointer_x +
                                                        column)] = 1;
            }
        }
    }
}

// True if the pixel has the colour or the arrow hides it.
bool shows(const frame_view& frame, int x, int y, uint8_t colour)
{
    return frame.hidden(x, y) || frame.at(x, y) == colour;
}

// Whether a raised square's face at (x0, y0) shows the disc of this colour
// (LIGHTGRAY: no disc) and this centre, every other face pixel light grey.
bool raised_face(const frame_view& frame, int x0, int y0, uint8_t disc, uint8_t centre)
{
    // The face is the 13 by 13 pixels inside the edges, offsets 1 to 13 of the square, with its
    // centre at offset 7.
    for (int dy = -6; dy <= 6; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) {
            uint8_t colour = LIGHTGRAY;
            // The 3 by 3 centre is tested before the disc because it lies inside it. The limit of
            // 12 takes in (3, 1), whose sum is 10, and leaves out (3, 2), whose sum is 13.
            if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
                colour = centre;
            } else if (dx * dx + dy * dy <= 12) { // the radius-3 disc
                colour = disc;
            }
            if (!shows(frame, x0 + 7 + dx, y0 + 7 + dy, colour)) {
                return false;
            }
        }
    }
    return true;
}

// Raised: white left and top edges, stopping short of the far corners,
// which belong to the dark bottom and right edges.
bool raised_edges(const frame_view& frame, int x0, int y0)
{
    const int x1 = x0 + 14, y1 = y0 + 14;
    for (int i = 0; i <= 14; ++i) {
        // At i = 14 the left and top edges reach the corners they share with the bottom and right
        // edges, so dark grey is wanted there; asking for white would contradict the other two
        // tests.
        const uint8_t near_edge = i < 14 ? WHITE : DARKGRAY;
        if (!shows(frame, x0, y0 + i, near_edge) || !shows(frame, x0 + i, y0, near_edge) ||
            !shows(frame, x0 + i, y1, DARKGRAY) || !shows(frame, x1, y0 + i, DARKGRAY)) {
            return false;
        }
    }
    return true;
}

// Sunken: dark left and top edges, light grey bottom and right.
bool sunken_edges(const frame_view& frame, int x0, int y0)
{
    const int x1 = x0 + 14, y1 = y0 + 14;
    for (int i = 0; i <= 14; ++i) {
        if (!shows(frame, x0, y0 + i, DARKGRAY) || !shows(frame, x0 + i, y0, DARKGRAY)) {
            return false;
        }
        // At i = 0 the bottom and right edges touch corners that belong to the dark left and top
        // edges, so the light grey test starts one pixel later.
        if (i > 0 && (!shows(frame, x0 + i, y1, LIGHTGRAY) || !shows(frame, x1, y0 + i, LIGHTGRAY))) {
            return false;
        }
    }
    return true;
}

} // namespace

// The arrow is not excused here: its white pixels make a picture not blank, and so does a pixel
// that could not be read.
bool frame_picture::blank() const
{
    return std::all_of(pixels.begin(), pixels.end(), [](uint8_t pixel) { return pixel == BLACK; });
}

int picture_lines(int frame_height, bool rows_repeated)
{
    return rows_repeated ? FRAME_HEIGHT : frame_height;
}

// Samples the frame at the middle of the picture row; the doubling keeps the half in whole
// numbers. With 350 frame rows on 480 lines, picture rows 0 to 3 give 350 / 960 = 0, 1050 / 960 =
// 1, 1750 / 960 = 1 and 2450 / 960 = 2, so frame row 1 appears twice.
int frame_row_shown(int picture_row, int frame_height, bool rows_repeated)
{
    return rows_repeated ? (2 * picture_row + 1) * frame_height / (2 * FRAME_HEIGHT) : picture_row;
}

// Finds the picture rows showing frame row y by trying them all, which keeps it in step with
// frame_row_shown without inverting its rounding. If rows 1 and 2 both show it, the answer is (1 +
// 2) / 2 = 1. A row that is never shown gives 0.
int middle_picture_row(int y, int frame_height, bool rows_repeated)
{
    int first = 0, last = -1;
    for (int s = 0; s < picture_lines(frame_height, rows_repeated); ++s) {
        if (frame_row_shown(s, frame_height, rows_repeated) == y) {
            first = last < 0 ? s : first;
            last = s;
        }
    }
    return (first + std::max(first, last)) / 2;
}

void frame_placement(int window_width, int window_height, int& scale, int& offset_x, int& offset_y,
                     int frame_height, bool rows_repeated)
{
    int lines = picture_lines(frame_height, rows_repeated);
    // The largest whole scale at which both directions fit, but at least 1, so a window that is
    // too small gets negative offsets rather than a scale of zero.
    scale = std::max(1, std::min(window_width / FRAME_WIDTH, window_height / lines));
    // Centred, rounding towards minus infinity as the game does.
    auto floor_half = [](int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); };
    // Plain division would round a negative odd difference towards zero: -3 has to become -2, and
    // floor_half gets there as -((3 + 1) / 2).
    offset_x = floor_half(window_width - FRAME_WIDTH * scale);
    offset_y = floor_half(window_height - lines * scale);
}

// Reads each k by k block of the window back into one frame pixel. Anything doubtful becomes
// NOT_A_COLOUR and is counted in bad_blocks, so a test can demand an exact picture by expecting
// zero. The pointer is looked for last, once all pixels are in place.
frame_picture read_frame(const rgb_image& window, int frame_height, bool rows_repeated)
{
    frame_picture frame;
    frame.height = frame_height;
    frame.rows_repeated = rows_repeated;
    frame.pixels.assign(static_cast<size_t>(FRAME_WIDTH * frame_height), NOT_A_COLOUR);
    frame.under_pointer.assign(static_cast<size_t>(FRAME_WIDTH * frame_height), 0);
    frame.window_width = window.width;
    frame.window_height = window.height;
    const int lines = picture_lines(frame_height, rows_repeated);
    if (window.width < FRAME_WIDTH || window.height < lines) {
        // Every pixel counts as bad, so a window that is too small cannot pass for a well-read
        // frame. The borders and the pointer are not examined in this case.
        frame.bad_blocks = FRAME_WIDTH * frame_height;
        return frame; // the whole frame cannot be in view
    }
    frame_placement(window.width, window.height, frame.scale, frame.offset_x, frame.offset_y, frame_height,
                    rows_repeated);
    const int k = frame.scale;
    // Tells a pixel read once already from one still holding its initial NOT_A_COLOUR; without it,
    // the first reading would look like a disagreement.
    std::vector<uint8_t> seen(frame.pixels.size(), 0);
    for (int py = 0; py < lines; ++py) {
        const int fy = frame_row_shown(py, frame_height, rows_repeated);
        for (int fx = 0; fx < FRAME_WIDTH; ++fx) {
            int wx = frame.offset_x + k * fx;
            int wy = frame.offset_y + k * py;
            uint32_t rgb = window.at(wx, wy);
            bool uniform = true;
            for (int y = wy; y < wy + k && uniform; ++y) {
                for (int x = wx; x < wx + k; ++x) {
                    if (window.at(x, y) != rgb) {
                        uniform = false;
                        break;
                    }
                }
            }
            uint8_t index = uniform ? colour_index(rgb) : NOT_A_COLOUR;
            const size_t at = static_cast<size_t>(fy * FRAME_WIDTH + fx);
            // A frame pixel shown on two picture rows must show alike on both.
            frame.pixels[at] = seen[at] != 0 && frame.pixels[at] != index ? NOT_A_COLOUR : index;
            seen[at] = 1;
        }
    }
    // Counts frame pixels, not window blocks: a pixel shown on two picture rows counts once, even
    // if both are bad. A frame row that no picture row shows would keep its initial value and be
    // counted too.
    frame.bad_blocks = static_cast<int>(std::count(frame.pixels.begin(), frame.pixels.end(), NOT_A_COLOUR));
    frame.borders_black = true;
    for (int y = 0; y < window.height && frame.borders_black; ++y) {
        bool frame_row = y >= frame.offset_y && y < frame.offset_y + k * lines;
        for (int x = 0; x < window.width; ++x) {
            if (frame_row && x == frame.offset_x) {
                // Lands on the last frame column, and the loop's own increment then moves to the
                // first border pixel on the right.
                x += k * FRAME_WIDTH - 1; // skip the frame itself
                continue;
            }
            if (window.at(x, y) != 0) {
                frame.borders_black = false;
                break;
            }
        }
    }
    find_pointer(frame);
    return frame;
}

// Compares over the larger width and height, so at() is asked for positions beyond the smaller
// frame when the sizes differ. The rectangles in except are half open. The arrow's pixels are
// compared like others, so a caller must list them to ignore a moved pointer. The difference text
// is left alone when the frames agree.
bool same_pixels(const frame_view& a, const frame_view& b, const std::vector<frame_rect>& except,
                 std::string& difference)
{
    int count = 0;
    const int width = std::max(a.width, b.width), height = std::max(a.height, b.height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool left_out = std::any_of(except.begin(), except.end(), [x, y](const frame_rect& r) {
                return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            });
            if (left_out || a.at(x, y) == b.at(x, y)) {
                continue;
            }
            // Only the first difference is described, but counting goes on so that the final
            // message can give the total.
            if (count++ == 0) {
                difference = "first at frame (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                             std::to_string(a.at(x, y)) + " against " + std::to_string(b.at(x, y));
            }
        }
    }
    if (count > 0) {
        difference = std::to_string(count) + " pixels differ, " + difference;
    }
    return count == 0;
}

// Keeps the left edge at 100 and centres the rows in the default board's height. On the tall frame
// 10 rows start at 30 + 18 * 15 / 2 = 165; 9 rows start at 30 + 285 / 2 = 172, the half pixel
// being dropped.
board_geometry board_of(int columns, int rows, int frame_height)
{
    const bool tall = frame_height == FRAME_HEIGHT;
    const int default_rows = tall ? 28 : 20;
    const int default_top = tall ? 30 : 25;
    return board_geometry{columns, rows, 100, default_top + (default_rows - rows) * 15 / 2};
}

std::ostream& operator<<(std::ostream& out, square_look look)
{
    // Indexed by the enum's value, so the names must stay in the order of square_look, with one
    // for every value; the same holds for square_mark below.
    const char* names[] = {"raised", "sunken", "neither raised nor sunken"};
    return out << names[static_cast<int>(look)];
}

std::ostream& operator<<(std::ostream& out, square_mark mark)
{
    const char* names[] = {"no mark", "a mine mark", "a possible-mine mark", "no mark we know"};
    return out << names[static_cast<int>(mark)];
}

// Judges the edges alone and ignores the face. Pixels under the arrow fit either look, and raised
// is tried first.
square_look look_of(const frame_view& frame, const board_geometry& board, int column, int row)
{
    const int x0 = board.x0(column), y0 = board.y0(row);
    if (raised_edges(frame, x0, y0)) {
        return square_look::raised;
    }
    if (sunken_edges(frame, x0, y0)) {
        return square_look::sunken;
    }
    return square_look::other;
}

// Judges the face alone, so it does not tell whether the square is raised. An unmarked face is one
// whose disc and centre are light grey like the rest. Pixels under the arrow fit every mark, so
// the first that agrees with the visible ones wins.
square_mark mark_of(const frame_view& frame, const board_geometry& board, int column, int row)
{
    const int x0 = board.x0(column), y0 = board.y0(row);
    if (raised_face(frame, x0, y0, LIGHTGRAY, LIGHTGRAY)) {
        return square_mark::none;
    }
    if (raised_face(frame, x0, y0, LIGHTRED, YELLOW)) {
        return square_mark::mine;
    }
    if (raised_face(frame, x0, y0, LIGHTBLUE, YELLOW)) {
        return square_mark::maybe;
    }
    return square_mark::other;
}

// Looks for a light red 8 by 8 block with the font's star in black, shifted one pixel right and
// down from the block's corner. Only these pixels are checked, not the square's edges or the rest
// of its face.
bool mine_shown(const frame_view& frame, const board_geometry& board, int column, int row)
{
    const int block_x = board.x0(column) + 2, block_y = board.y0(row) + 3;
    const uint8_t* star = font8x8[static_cast<unsigned char>('*')];
    auto star_at = [star, block_x, block_y](int x, int y) {
        // Bit 7 of a font byte is the leftmost pixel, hence the shift by 7 - bit. The range tests
        // keep the lookup inside the glyph's eight rows and columns.
        const int bit = x - block_x - 1, line = y - block_y - 1;
        return bit >= 0 && bit < 8 && line >= 0 && line < 8 && (star[line] >> (7 - bit) & 1) != 0;
    };
    // Nine rows and columns are scanned because the shifted star may stick out of the block by
    // one. Out there only star pixels are checked, as the others belong to whatever lies behind.
    for (int y = block_y; y < block_y + 9; ++y) {
        for (int x = block_x; x < block_x + 9; ++x) {
            const bool in_block = x < block_x + 8 && y < block_y + 8;
            if (star_at(x, y) ? !shows(frame, x, y, BLACK) : in_block && !shows(frame, x, y, LIGHTRED)) {
                return false;
            }
        }
    }
    return true;
}

std::string board_map(const frame_view& frame, const board_geometry& board)
{
    std::string map;
    for (int row = 0; row < board.rows; ++row) {
        // A line break before every row, the first included, starts the map on a fresh line in a
        // failure message and keeps its columns aligned.
        map += '\n';
        for (int column = 0; column < board.columns; ++column) {
            square_look look = look_of(frame, board, column, row);
            map += look == square_look::raised ? 'R' : look == square_look::sunken ? 'S' : '?';
        }
    }
    return map;
}

bool every_square(const frame_view& frame, const board_geometry& board, square_look look)
{
    for (int row = 0; row < board.rows; ++row) {
        for (int column = 0; column < board.columns; ++column) {
            if (look_of(frame, board, column, row) != look) {
                return false;
            }
        }
    }
    return true;
}

bool every_square_mine_marked(const frame_view& frame, const board_geometry& board)
{
    for (int row = 0; row < board.rows; ++row) {
        for (int column = 0; column < board.columns; ++column) {
            if (mark_of(frame, board, column, row) != square_mark::mine) {
                return false;
            }
        }
    }
    // mark_of looks only at faces, so the raised edges need this second pass.
    return every_square(frame, board, square_look::raised);
}

// Compares each 8 by 8 cell with the font's glyphs, set bits in the given colour and clear bits in
// black. Hidden pixels match anything, so a cell wholly under the arrow reads as a space. A cell
// that fits no glyph gives '?', and the result has count characters either way.
std::string read_text(const frame_view& frame, int x, int y_centre, int count, uint8_t colour)
{
    // A vertically centred cell has the line on its lower middle row.
    const int top = y_centre - 4;
    std::string text;
    for (int cell = 0; cell < count; ++cell) {
        const int left = x + 8 * cell;
        char found = '?';
        // Printable characters first, so a blank cell reads as a space.
        for (int n = 0; n < 256 && found == '?'; ++n) {
            // Starts at code 32 and wraps round, so codes 0 to 31 are tried last: n = 224 gives
            // code 0.
            int code = (n + 32) % 256;
            bool same = true;
            for (int row = 0; row < 8 && same; ++row) {
                for (int bit = 0; bit < 8; ++bit) {
                    bool set = (font8x8[code][row] >> (7 - bit) & 1) != 0;
                    int px = left + bit, py = top + row;
                    uint8_t wanted = set ? colour : static_cast<uint8_t>(BLACK);
                    if (!frame.hidden(px, py) && frame.at(px, py) != wanted) {
                        same = false;
                        break;
                    }
                }
            }
            if (same) {
                found = static_cast<char>(code);
            }
        }
        text += found;
    }
    return text;
}

std::string mines_line(const frame_view& frame, uint8_t colour)
{
    return read_text(frame, 0, mines_line_y(frame.height), 11, colour);
}

std::string time_line(const frame_view& frame, uint8_t colour)
{
    return read_text(frame, 0, time_line_y(frame.height), 11, colour);
}

// Gives the number after the label, or -1 if the label or any digit cannot be read. From " Time:
// 42" the four cells after the label are "  42", which becomes 42. Four cells at most reach stoi,
// so it cannot overflow.
int time_shown(const frame_view& frame, uint8_t colour)
{
    std::string text = time_line(frame, colour);
    if (text.substr(0, 7) != " Time: ") {
        return -1;
    }
    std::string digits = text.substr(7);
    // Only leading spaces are dropped. If all cells are spaces, the search returns npos and the
    // erase empties the string, which the next test turns into -1; a space between digits fails
    // there too.
    digits.erase(0, digits.find_first_not_of(' '));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    return std::stoi(digits);
}

// Covers the same 11 cells of 8 by 8 pixels that time_line reads, so it can be given to
// same_pixels to leave out the running clock.
frame_rect time_line_rect(int frame_height)
{
    return frame_rect{0, time_line_y(frame_height) - 4, 11 * 8, 8};
}
