// Checks on the 8 x 8 font table: the fixed blank and solid cells, that every
// printable character is drawn and distinct, and the spacing rules that keep
// neighbouring characters apart.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "platform/font.h"

namespace {

// Examines the font table as bit patterns: each character has eight bytes, one per row from the
// top, and each set bit is a pixel. Counting the bits shows whether a cell is blank and how dense
// it is, comparing the bytes shows whether two characters look alike, and masking single rows or
// bits checks their edges. All tests read the same constant data and need no setup or order.
int pixel_count(int code)
{
    int count = 0;
    for (int y = 0; y < 8; ++y) {
        count += std::popcount(font8x8[code][y]);
    }
    return count;
}

bool same_glyph(int a, int b)
{
    return std::memcmp(font8x8[a], font8x8[b], sizeof font8x8[a]) == 0;
}

TEST(Font, FixedCellsAreSolidOrBlank)
{
    struct Case {
        int code;
        uint8_t every_row;
    };
    const Case cases[] = {
        {219, 0xFF}, // full block
        {255, 0x00},
        {0, 0x00},
        {' ', 0x00},
    };
    for (const Case& c : cases) {
        for (int y = 0; y < 8; ++y) {
            EXPECT_EQ(font8x8[c.code][y], c.every_row) << "code " << c.code << " row " << y;
        }
    }
}

TEST(Font, EveryPrintableCharacterIsDrawnAndDistinct)
{
    for (int code = 33; code <= 126; ++code) {
        EXPECT_GT(pixel_count(code), 0) << "'" << static_cast<char>(code) << "' is blank";
        // Starting at code + 1 compares each pair once and never a character with itself.
        for (int other = code + 1; other <= 126; ++other) {
            EXPECT_FALSE(same_glyph(code, other))
                << "'" << static_cast<char>(code) << "' and '" << static_cast<char>(other) << "' look the same";
        }
    }
}

TEST(Font, DigitsKeepTheRightmostColumnClear)
{
    for (int code = '0'; code <= '9'; ++code) {
        for (int y = 0; y < 8; ++y) {
            // The lowest bit is the rightmost pixel, so digits set side by side have at least one
            // clear column between them.
            EXPECT_EQ(font8x8[code][y] & 0x01, 0) << "'" << static_cast<char>(code) << "' row " << y;
        }
    }
}

TEST(Font, OnlyDescendersReachTheBottomRowAmongLettersAndDigits)
{
    const std::string descenders = "gjpqy";
    for (int code = 33; code <= 126; ++code) {
        const char ch = static_cast<char>(code);
        const bool alnum = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        if (!alnum) {
            continue;
        }
        const bool descends = descenders.find(ch) != std::string::npos;
        // Checked in both directions: the five descenders must use the bottom row and the other
        // letters and digits must leave it empty.
        EXPECT_EQ(font8x8[code][7] != 0, descends) << "'" << ch << "'";
    }
}

TEST(Font, HalfBlocksSplitTheFullBlockAndShadesDarken)
{
    struct Halves {
        int first;
        int second;
    };
    const Halves pairs[] = {{220, 223}, {221, 222}}; // lower/upper, left/right
    for (const Halves& p : pairs) {
        EXPECT_EQ(pixel_count(p.first), 32) << p.first;
        EXPECT_EQ(pixel_count(p.second), 32) << p.second;
        for (int y = 0; y < 8; ++y) {
            // No shared pixel here and a full block when combined below means that the halves are
            // exact complements, which the two counts of 32 alone would not prove.
            EXPECT_EQ(font8x8[p.first][y] & font8x8[p.second][y], 0) << p.first << " row " << y;
            EXPECT_EQ(font8x8[p.first][y] | font8x8[p.second][y], font8x8[219][y]) << p.first << " row " << y;
        }
    }
    // The shades must rise strictly, with the middle one at exactly half of the 64 pixels and the
    // darkest still short of solid.
    EXPECT_LT(pixel_count(176), pixel_count(177));
    EXPECT_EQ(pixel_count(177), 32);
    EXPECT_LT(pixel_count(177), pixel_count(178));
    EXPECT_LT(pixel_count(178), 64);
    EXPECT_GT(pixel_count(254), 0);
    EXPECT_LT(pixel_count(254), pixel_count(223));
}

} // namespace
