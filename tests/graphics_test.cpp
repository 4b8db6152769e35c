// The graphics library stand-in: the pixels the game's drawing relies on
// (bar corners, line ends, the ellipse discs, only set glyph pixels painted,
// where a centred text cell lands) and the mode it enters for each adapter;
// and the counts as the board view draws them with it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "hosts/scripted/scripted_host.h"
#include "platform/font.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "view/view.h"

namespace {

// Puts the scripted host in place with the given adapter, registers the driver and enters graphics
// mode. Tests call it again inside a loop to begin each case on a black screen, so pixel counts
// never carry over from the case before. The ASSERT macros need a void function, and a failed one
// leaves only this helper: the calling test still runs on.
void enter_graphics(host_adapter adapter = HOST_ADAPTER_VGA)
{
    scripted_options options;
    options.adapter = adapter;
    scripted_setup(options);
    ASSERT_GE(registerbgidriver(&EGAVGA_driver), 0);
    // DETECT leaves the choice of driver and mode to initgraph, so what comes out depends on the
    // adapter the host reports.
    int16_t driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
}

// Pixels of a colour within a window around (x, y), as rows of '#' and '.'.
std::vector<std::string> picture(int16_t x0, int16_t y0, int16_t width, int16_t height, uint8_t colour)
{
    std::vector<std::string> rows;
    // (x0, y0) is the window's top left corner, not its middle. To show a disc of radius 3 around
    // 50 with a margin of one pixel, the window starts at 46 and is 9 wide: 46 to 54 around 47 to
    // 53.
    for (int16_t y = y0; y < y0 + height; y++) {
        std::string row;
        for (int16_t x = x0; x < x0 + width; x++) {
            // Every other colour becomes '.', so a picture can't tell the background from a pixel
            // painted in the wrong colour.
            row += pixel_at(x, y) == colour ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// Scans the whole framebuffer, one entry a pixel. The bound uses the current screen_height, so it
// follows the mode: 640 * 350 entries on an EGA, 640 * 480 on a VGA.
int count_colour(uint8_t colour)
{
    int count = 0;
    for (int i = 0; i < SCREEN_WIDTH * screen_height; i++) {
        count += framebuffer[i] == colour;
    }
    return count;
}

} // namespace

TEST(GraphicsMode, AdapterDecidesTheScreen)
{
    enter_graphics(HOST_ADAPTER_VGA);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(getmaxx(), 639);
    // Going straight from the VGA mode to the EGA one also shows that nothing of the first mode's
    // height stays behind.
    enter_graphics(HOST_ADAPTER_EGA);
    EXPECT_EQ(getmaxy(), 349);
    EXPECT_EQ(count_colour(BLACK), 640 * 350) << "graphics mode starts with a black screen";
}

TEST(GraphicsMode, FailuresGiveNegativeCodesWithAReason)
{
    scripted_options options;
    options.adapter = HOST_ADAPTER_NONE;
    scripted_setup(options);
    // Registering still succeeds without an adapter; the failure only shows once initgraph looks
    // for a mode.
    ASSERT_GE(registerbgidriver(&EGAVGA_driver), 0);
    int16_t driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    // The code must be kept in a variable, because a second graphresult gives grOk and the reason
    // could no longer be looked up.
    int16_t code = graphresult();
    EXPECT_LT(code, 0);
    EXPECT_EQ(graphresult(), grOk) << "reading the result resets it";
    std::string text = grapherrormsg(code);
    EXPECT_NE(text.find("offers no adapter"), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);

    bgi_driver bogus{0, "bogus"};
    EXPECT_LT(registerbgidriver(&bogus), 0);
    // Starts again from default options, so the missing adapter plays no part and the failing
    // video start is the one cause left.
    options = {};
    options.video_init_fails = true;
    scripted_setup(options);
    // Here the failure comes at registration already, before any initgraph, unlike the missing
    // adapter above.
    EXPECT_LT(registerbgidriver(&EGAVGA_driver), 0);
}

TEST(Bar, FillsBothCornersAndNothingOutside)
{
    struct rect { int16_t left, top, right, bottom; };
    // The corners in order, the same kind of bar with its corners swapped, and a single pixel. The
    // first covers x 10 to 24 and y 20 to 34, both ends included, so 15 * 15 = 225 pixels.
    for (rect r : {rect{10, 20, 24, 34}, rect{24, 34, 10, 20}, rect{5, 5, 5, 5}}) {
        enter_graphics();
        setfillstyle(SOLID_FILL, LIGHTGRAY);
        bar(r.left, r.top, r.right, r.bottom);
        // Sorts the corners, so the same checks serve the swapped rectangle.
        int16_t l = std::min(r.left, r.right), t = std::min(r.top, r.bottom);
        int16_t rr = std::max(r.left, r.right), b = std::max(r.top, r.bottom);
        EXPECT_EQ(pixel_at(l, t), LIGHTGRAY);
        EXPECT_EQ(pixel_at(rr, b), LIGHTGRAY);
        EXPECT_EQ(pixel_at(l - 1, t), BLACK);
        EXPECT_EQ(pixel_at(rr + 1, b), BLACK);
        EXPECT_EQ(pixel_at(rr, b + 1), BLACK);
        // The neighbour checks only look at three points; the total over the whole screen catches
        // stray pixels anywhere else.
        EXPECT_EQ(count_colour(LIGHTGRAY), (rr - l + 1) * (b - t + 1));
    }
}

TEST(Bar, IsClippedToTheScreen)
{
    enter_graphics(HOST_ADAPTER_EGA);
    setfillstyle(SOLID_FILL, WHITE);
    // Reaches past all four edges, so the count must be the full screen.
    bar(-20, -20, 700, 700);
    EXPECT_EQ(count_colour(WHITE), 640 * 350);
}

TEST(Line, SetsBothEnds)
{
    // pixels is the longer of the two distances plus one, since both ends are drawn: x 10 to 23
    // gives 14, and the diagonal from 100 to 114 gives 15, not more, as each step moves both ways
    // at once.
    struct segment { int16_t x1, y1, x2, y2; int pixels; };
    for (segment s : {segment{10, 10, 10, 23, 14}, segment{10, 10, 23, 10, 14}, segment{24, 24, 10, 24, 15},
                      segment{100, 30, 114, 44, 15}, segment{100, 44, 114, 30, 15}, segment{7, 7, 7, 7, 1}}) {
        enter_graphics();
        setcolor(YELLOW);
        line(s.x1, s.y1, s.x2, s.y2);
        EXPECT_EQ(pixel_at(s.x1, s.y1), YELLOW);
        EXPECT_EQ(pixel_at(s.x2, s.y2), YELLOW);
        EXPECT_EQ(count_colour(YELLOW), s.pixels) << s.x1 << "," << s.y1 << " to " << s.x2 << "," << s.y2;
    }
}

TEST(Line, IsClippedToTheScreen)
{
    // pixels counts just the part on the screen: x -5 to 5 leaves 0 to 5, which is 6; y 470 to 500
    // leaves 470 to 479, which is 10; the diagonal from -3 to 3 leaves 0 to 3, which is 4. A line
    // wholly outside leaves 0.
    struct segment { int16_t x1, y1, x2, y2; int pixels; };
    for (segment s : {segment{-5, 10, 5, 10, 6}, segment{630, 10, 700, 10, 10}, segment{3, 470, 3, 500, 10},
                      segment{3, -40, 3, 2, 3}, segment{-9, 20, -1, 20, 0}, segment{-3, -3, 3, 3, 4}}) {
        enter_graphics();
        setcolor(YELLOW);
        line(s.x1, s.y1, s.x2, s.y2);
        EXPECT_EQ(count_colour(YELLOW), s.pixels) << s.x1 << "," << s.y1 << " to " << s.x2 << "," << s.y2;
    }
}

TEST(FillEllipse, RadiusThreeIsARoundSevenBySevenDisc)
{
    enter_graphics();
    setfillstyle(SOLID_FILL, LIGHTRED);
    // Outline and inside share one colour here, so the picture shows the shape as a whole.
    setcolor(LIGHTRED);
    fillellipse(50, 50, 3, 3);
    std::vector<std::string> expected = {
        ".........",
        "...###...",
        "..#####..",
        ".#######.",
        ".#######.",
        ".#######.",
        "..#####..",
        "...###...",
        ".........",
    };
    EXPECT_EQ(picture(46, 46, 9, 9, LIGHTRED), expected);
}

TEST(FillEllipse, RadiusOneIsAThreeByThreeBlock)
{
    enter_graphics();
    setfillstyle(SOLID_FILL, YELLOW);
    setcolor(YELLOW);
    fillellipse(50, 50, 1, 1);
    // The corners are filled too: at this size the ellipse is a plain square of 9 pixels.
    std::vector<std::string> expected = {".....", ".###.", ".###.", ".###.", "....."};
    EXPECT_EQ(picture(48, 48, 5, 5, YELLOW), expected);
}

TEST(FillEllipse, OutlineInDrawingColourInsideInFillColour)
{
    enter_graphics();
    setfillstyle(SOLID_FILL, BLUE);
    setcolor(WHITE);
    fillellipse(50, 50, 3, 3);
    EXPECT_EQ(pixel_at(50, 50), BLUE);
    EXPECT_EQ(pixel_at(47, 50), WHITE);
    EXPECT_EQ(pixel_at(50, 53), WHITE);
    // The disc of radius 3 has rows of 3, 5, 7, 7, 7, 5 and 3 pixels, 37 in all. The two colours
    // together must cover just that, with no gap between them.
    EXPECT_EQ(count_colour(WHITE) + count_colour(BLUE), 37);
}

TEST(Text, PaintsOnlyTheGlyphsSetPixels)
{
    // Each character drawn alone at (10, 10) over a light grey face. The
    // half blocks say by themselves which half of the cell is set; the
    // letters are checked pixel for pixel against the font, whose rows hold
    // their leftmost pixel in bit 7: a glyph drawn mirrored or upside down
    // paints the other half, or a letter's other side.
    struct drawn_character {
        uint8_t code;
        int columns_from, columns_to, rows_from, rows_to; // the set part of the cell; all -1 to read the font
    };
    const drawn_character characters[] = {
        {221, 0, 4, 0, 8}, // left half block
        {222, 4, 8, 0, 8}, // right half block
        {223, 0, 8, 0, 4}, // upper half block
        {220, 0, 8, 4, 8}, // lower half block
        {'F', -1, -1, -1, -1},
        {'7', -1, -1, -1, -1},
        {'*', -1, -1, -1, -1},
    };
    for (const drawn_character& c : characters) {
        enter_graphics();
        setfillstyle(SOLID_FILL, LIGHTGRAY);
        bar(0, 0, 40, 40);
        setcolor(BLACK);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        const char text[2] = {static_cast<char>(c.code), 0};
        outtextxy(10, 10, text);
        int black = 0;
        for (int16_t y = 0; y <= 40; y++) {
            for (int16_t x = 0; x <= 40; x++) {
                uint8_t p = pixel_at(x, y);
                ASSERT_TRUE(p == BLACK || p == LIGHTGRAY) << "character " << int{c.code} << " at " << x << "," << y;
                const int column = x - 10, row = y - 10;
                bool set = false;
                if (column >= 0 && column < 8 && row >= 0 && row < 8) {
                    set = c.columns_from < 0 ? (font8x8[c.code][row] >> (7 - column) & 1) != 0
                                             : column >= c.columns_from && column < c.columns_to &&
                                                   row >= c.rows_from && row < c.rows_to;
                }
                EXPECT_EQ(p == BLACK, set) << "character " << int{c.code} << ", cell pixel " << column << "," << row;
                black += p == BLACK;
            }
        }
        EXPECT_GT(black, 4) << "character " << int{c.code};
        EXPECT_LT(black, 64) << "character " << int{c.code} << ": the unset pixels of the glyph keep the face colour";
    }
}

TEST(Text, CentredCellStartsFourLeftAndFourUp)
{
    // A full block shows exactly where the 8 x 8 cell lands on the point.
    enter_graphics();
    setcolor(LIGHTRED);
    // 219 doesn't fit a signed char, and braces refuse a narrowing constant, hence the cast.
    const char block[2] = {static_cast<char>(219), 0};
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(106, 37, block);
    EXPECT_EQ(count_colour(LIGHTRED), 64);
    // The cell runs from the point less 4 to the point plus 3: x 102 to 109 for 106, y 33 to 40
    // for 37. The two pixels just beside it must stay black.
    EXPECT_EQ(pixel_at(102, 33), LIGHTRED);
    EXPECT_EQ(pixel_at(109, 40), LIGHTRED);
    EXPECT_EQ(pixel_at(101, 33), BLACK);
    EXPECT_EQ(pixel_at(110, 40), BLACK);

    // Left-justified and vertically centred, as the status lines are drawn.
    enter_graphics();
    setcolor(WHITE);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    const char blocks[4] = {static_cast<char>(219), static_cast<char>(219), static_cast<char>(219), 0};
    outtextxy(0, 229, blocks);
    EXPECT_EQ(count_colour(WHITE), 3 * 64);
    // Three cells of 8 fill x 0 to 23, and the vertical centring puts y at 229 - 4 = 225 to 232.
    EXPECT_EQ(pixel_at(0, 225), WHITE);
    EXPECT_EQ(pixel_at(23, 232), WHITE);
    EXPECT_EQ(pixel_at(24, 232), BLACK);
    EXPECT_EQ(pixel_at(0, 233), BLACK);
}

TEST(Text, CodeTwoFiftyFiveIsBlank)
{
    enter_graphics();
    setcolor(LIGHTMAGENTA);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    const char blank[2] = {static_cast<char>(255), 0};
    outtextxy(100, 100, blank);
    EXPECT_EQ(count_colour(LIGHTMAGENTA), 0);
}

TEST(BoardView, CountsInTheirColoursOnTheirTextPoint)
{
    // Each count drawn on a sunken square: its digit's cell starts three
    // right of and four below the square's corner (the centred cell on the
    // point (7, 8)), in the count's colour; every other pixel is the sunken
    // square's. A mine's count is code 255, which shows nothing.
    struct count {
        uint8_t content;
        uint8_t colour;
    };
    // The content is added to '0' to get the character drawn, so 207 gives 48 + 207 = 255, the
    // blank code.
    const count counts[] = {{1, LIGHTBLUE}, {2, LIGHTGREEN}, {3, YELLOW},       {4, LIGHTRED},      {5, LIGHTMAGENTA},
                            {6, LIGHTMAGENTA}, {7, LIGHTMAGENTA}, {8, LIGHTMAGENTA}, {207, LIGHTMAGENTA}};
    enter_graphics();
    // These globals place the board: one row of nine squares, each 15 pixels wide, with its first
    // corner at (100, 30).
    board_left = 100;
    board_top = 30;
    columns = 9;
    rows = 1;
    for (int16_t i = 0; i < 9; i++) {
        // The square comes first because the digit has to end up on top of it.
        draw_square(i, 0, 0);
        draw_count(i, 0, counts[i].content);
    }
    for (int16_t i = 0; i < 9; i++) {
        const uint8_t* glyph = font8x8[static_cast<uint8_t>('0' + counts[i].content)];
        int drawn = 0;
        for (int dy = 0; dy < 15; dy++) {
            for (int dx = 0; dx < 15; dx++) {
                int gx = dx - 3, gy = dy - 4;
                // Bit 0x80 is the glyph's leftmost pixel. The range tests must stand before the
                // lookup: gx and gy run from -3 and -4 up past 7, and would otherwise index
                // outside the glyph or shift by a negative amount.
                bool set = gx >= 0 && gx < 8 && gy >= 0 && gy < 8 && (glyph[gy] & (0x80 >> gx));
                // The sunken look is a dark line along the top row and the left column, with the
                // light face elsewhere.
                uint8_t face = (dx == 0 || dy == 0) ? DARKGRAY : LIGHTGRAY;
                uint8_t expected = set ? counts[i].colour : face;
                drawn += set;
                ASSERT_EQ(pixel_at(static_cast<int16_t>(100 + 15 * i + dx), static_cast<int16_t>(30 + dy)), expected)
                    << "count " << int(counts[i].content) << " at " << dx << "," << dy;
            }
        }
        // Makes sure a digit's glyph really has pixels; an empty one would pass every comparison
        // above without showing a count.
        EXPECT_EQ(drawn > 0, counts[i].content != 207) << int(counts[i].content);
    }
}
