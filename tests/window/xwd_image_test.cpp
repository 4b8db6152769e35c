// The XWD reader against dumps built here byte by byte: both pixel sizes,
// both byte orders of pixels and of the header, swapped masks, a
// DirectColor colour map that is not the identity, and files it must refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/xwd_image.h"

namespace {

// Builds XWD dumps in memory from one small picture and checks what read_xwd makes of them. A
// dump_layout says how a dump is laid out; make_dump turns it into header, name, colour map and
// rows, with stored_for encoding each pixel and put32 and put16 writing the numbers. The
// parameterised test expects the same picture back whatever the layout, and the last test expects
// damaged or unsupported dumps to be refused with a reason. The first colour, 0x123456, has three
// different channels, so swapped masks or bytes show up.
const std::vector<uint32_t> PICTURE = {0x123456, 0xFF5555, 0x00AA00, 0xABCDEF, 0x000000, 0xFFFFFF}; // 3 x 2
constexpr int PICTURE_WIDTH = 3;
constexpr int PICTURE_HEIGHT = 2;

// Header and pixel byte order are set separately, so a reader that mixes them up fails. The masks
// must not be zero, and bits_per_pixel must be a multiple of 8.
struct dump_layout {
    const char* name;
    uint32_t bits_per_pixel;
    uint32_t pixel_byte_order; // 0 least significant byte first, 1 most
    bool header_big_endian;
    uint32_t red_mask, green_mask, blue_mask;
    uint32_t visual_class;     // 4 TrueColor, 5 DirectColor
};

void put32(std::string& out, uint32_t value, bool big)
{
    for (int i = 0; i < 4; ++i) {
        int shift = big ? 24 - 8 * i : 8 * i;
        out += static_cast<char>(value >> shift & 0xFF);
    }
}

void put16(std::string& out, uint16_t value, bool big)
{
    out += static_cast<char>(big ? value >> 8 : value & 0xFF);
    out += static_cast<char>(big ? value & 0xFF : value >> 8);
}

// Moves a channel value up to the mask's lowest set bit: 0x12 under 0xFF0000 becomes 0x120000. A
// zero mask would never stop the loop. Under a mask narrower than 8 bits the value's high bits are
// lost, not its low ones.
uint32_t place(uint32_t value8, uint32_t mask)
{
    int shift = 0;
    while ((mask >> shift & 1) == 0) {
        ++shift;
    }
    return value8 << shift & mask;
}

// The DirectColor map used below: channel value v shows as 255 - v.
uint32_t stored_for(uint32_t rgb, const dump_layout& layout)
{
    // For DirectColor, red 0x12 (18) is stored as 237, and map entry 237 shows 255 - 237 = 18
    // again. A reader that skipped the map would return the inverted colour.
    uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    if (layout.visual_class == 5) {
        r = 255 - r;
        g = 255 - g;
        b = 255 - b;
    }
    return place(r, layout.red_mask) | place(g, layout.green_mask) | place(b, layout.blue_mask);
}

std::string make_dump(const dump_layout& layout)
{
    const bool big = layout.header_big_endian;
    const uint32_t pixel_bytes = layout.bits_per_pixel / 8;
    // Rows are padded to 4 bytes: three 24-bit pixels take 9 bytes, so the row takes 12.
    const uint32_t row_bytes = (PICTURE_WIDTH * pixel_bytes + 3) / 4 * 4;
    const std::string name = "test";
    // The 25 fields take 100 bytes; the name and its closing zero count as header too, giving 105.
    const uint32_t header_size = 100 + static_cast<uint32_t>(name.size()) + 1;
    const uint32_t colours = layout.visual_class == 5 ? 256 : 0;
    const uint32_t fields[25] = {header_size, 7, 2, 24, PICTURE_WIDTH, PICTURE_HEIGHT, 0, layout.pixel_byte_order,
                                 32, layout.pixel_byte_order, 32, layout.bits_per_pixel, row_bytes,
                                 layout.visual_class, layout.red_mask, layout.green_mask, layout.blue_mask, 8,
                                 colours, colours, PICTURE_WIDTH, PICTURE_HEIGHT, 0, 0, 0};
    std::string out;
    for (uint32_t field : fields) {
        put32(out, field, big);
    }
    out += name;
    out += '\0';
    for (uint32_t i = 0; i < colours; ++i) {
        put32(out, place(i, layout.red_mask) | place(i, layout.green_mask) | place(i, layout.blue_mask), big);
        // Multiplying by 257 repeats the byte in both halves of the 16-bit value: entry 1 gives
        // 254, stored as 0xFEFE.
        uint16_t shown = static_cast<uint16_t>((255 - i) * 257);
        put16(out, shown, big);
        put16(out, shown, big);
        put16(out, shown, big);
        // The channel flags and a pad byte complete the 12-byte map entry.
        out += '\x07';
        out += '\0';
    }
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        std::string row;
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            uint32_t pixel = stored_for(PICTURE[static_cast<size_t>(y * PICTURE_WIDTH + x)], layout);
            for (uint32_t b = 0; b < pixel_bytes; ++b) {
                // With 3-byte pixels, most significant first, the shifts run 16, 8, 0; otherwise
                // 0, 8, 16.
                uint32_t shift = layout.pixel_byte_order == 1 ? 8 * (pixel_bytes - 1 - b) : 8 * b;
                row += static_cast<char>(pixel >> shift & 0xFF);
            }
        }
        row.resize(row_bytes, '\0');
        out += row;
    }
    return out;
}

class WindowXwdReader : public ::testing::TestWithParam<dump_layout> {};

TEST_P(WindowXwdReader, ReadsEveryPixelsColour)
{
    rgb_image image;
    std::string why;
    ASSERT_TRUE(read_xwd(make_dump(GetParam()), image, why)) << why;
    ASSERT_EQ(image.width, PICTURE_WIDTH);
    ASSERT_EQ(image.height, PICTURE_HEIGHT);
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            EXPECT_EQ(image.at(x, y), PICTURE[static_cast<size_t>(y * PICTURE_WIDTH + x)]) << "at " << x << "," << y;
        }
    }
}

// In the blue-high case 0x123456 is stored as 0x563412. The names become test name suffixes, so
// they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    , WindowXwdReader,
    ::testing::Values(dump_layout{"Bits32LowByteFirst", 32, 0, true, 0xFF0000, 0xFF00, 0xFF, 4},
                      dump_layout{"Bits32HighByteFirst", 32, 1, true, 0xFF0000, 0xFF00, 0xFF, 4},
                      dump_layout{"Bits24LowByteFirstPaddedRows", 24, 0, true, 0xFF0000, 0xFF00, 0xFF, 4},
                      dump_layout{"Bits24HighByteFirstBlueHigh", 24, 1, true, 0xFF, 0xFF00, 0xFF0000, 4},
                      dump_layout{"HeaderLowByteFirst", 32, 0, false, 0xFF0000, 0xFF00, 0xFF, 4},
                      dump_layout{"DirectColourThroughItsMap", 32, 0, true, 0xFF0000, 0xFF00, 0xFF, 5}),
    [](const ::testing::TestParamInfo<dump_layout>& tested) { return std::string(tested.param.name); });

TEST(WindowXwdReaderRefuses, WhatItCannotRead)
{
    const dump_layout plain{"", 32, 0, true, 0xFF0000, 0xFF00, 0xFF, 4};
    std::string good = make_dump(plain);
    std::string sixteen_bits = make_dump(dump_layout{"", 16, 0, true, 0xF800, 0x7E0, 0x1F, 4});
    std::string xy_pixmap = good;
    // Byte 11 is the low byte only because this header is big-endian; the field's value goes from
    // 2 to 1.
    xy_pixmap[11] = 1; // pixmap_format, the low byte of the third field
    struct refused {
        const char* what;
        std::string bytes;
    };
    const refused cases[] = {
        {"a truncated file", good.substr(0, good.size() - 1)},
        {"a short header", good.substr(0, 40)},
        {"16 bits a pixel", sixteen_bits},
        {"an XYPixmap", xy_pixmap},
    };
    for (const refused& c : cases) {
        rgb_image image;
        // Starts empty for each case, so a non-empty text must come from this call.
        std::string why;
        EXPECT_FALSE(read_xwd(c.bytes, image, why)) << c.what;
        EXPECT_NE(why, "") << c.what;
    }
}

} // namespace
