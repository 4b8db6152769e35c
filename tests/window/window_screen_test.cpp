// Window pixels to colours against images built here byte by byte, as the
// X server could send them: both pixel sizes of a 24-bit depth, both byte
// orders, rows padded, the channels in either order, a DirectColor colour
// map that is not the identity; and masks it must refuse.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

#include "window_screen.h"

namespace {

// The tests pack a small picture into raw pixel bytes under a chosen layout, wrap them in an
// XImage, and expect rgb_from_image to give the same picture back through the tables true_colours
// makes. No X server takes part, so layouts that Xvfb would not send can be tried too. Two further
// tests use true_colours without an image: one for channels narrower than 8 bits, one for masks
// that must fail. The colours with three different channels, such as 0x123456, would show a
// swapped channel, which greys could not.
const std::vector<uint32_t> PICTURE = {0x123456, 0xFF5555, 0x00AA00, 0xABCDEF, 0x000000, 0xFFFFFF}; // 3 x 2
constexpr int PICTURE_WIDTH = 3;
constexpr int PICTURE_HEIGHT = 2;

struct image_layout {
    const char* name;
    int bits_per_pixel;
    int byte_order; // LSBFirst or MSBFirst
    unsigned long red_mask, green_mask, blue_mask;
    bool direct; // DirectColor, its map showing channel value v as 255 - v
};

// Shifts an 8-bit value up to the mask's lowest set bit: 0x34 under 0xFF00 becomes 0x3400. The
// mask must not be 0, or the loop finds no bit to stop at, and must be 8 bits wide for the whole
// value to survive.
unsigned long place(uint32_t value8, unsigned long mask)
{
    int shift = 0;
    while ((mask >> shift & 1) == 0) {
        ++shift;
    }
    return static_cast<unsigned long>(value8) << shift & mask;
}

// The image's bytes and the XImage over them, as XGetImage would hand them.
struct built_image {
    // The image's data points into this buffer, so the bytes must stay alive and unresized while
    // the image is read. The vector frees them; XDestroyImage, which frees the data itself, must
    // not be called on this image.
    std::vector<char> bytes;
    XImage image{};
};

bool build(const image_layout& layout, built_image& built)
{
    const int pixel_bytes = layout.bits_per_pixel / 8;
    // Rows are rounded up to 4 bytes: three 24-bit pixels take 9 bytes and get 3 of padding, three
    // 32-bit ones fill 12 exactly.
    const int row_bytes = (PICTURE_WIDTH * pixel_bytes + 3) / 4 * 4;
    built.bytes.assign(static_cast<size_t>(row_bytes * PICTURE_HEIGHT), '\0');
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            uint32_t rgb = PICTURE[static_cast<size_t>(y * PICTURE_WIDTH + x)];
            if (layout.direct) {
                // Flipping all bits of a channel is 255 - v, so 0x12 is stored as 0xED and the
                // map's entry 0xED leads back to 0x12.
                rgb ^= 0xFFFFFF;
            }
            unsigned long pixel = place(rgb >> 16 & 0xFF, layout.red_mask) | place(rgb >> 8 & 0xFF, layout.green_mask) |
                                  place(rgb & 0xFF, layout.blue_mask);
            for (int b = 0; b < pixel_bytes; ++b) {
                // With the high byte first, byte 0 of a 4-byte pixel takes bits 24 to 31, and of a
                // 3-byte pixel bits 16 to 23.
                int shift = layout.byte_order == MSBFirst ? 8 * (pixel_bytes - 1 - b) : 8 * b;
                built.bytes[static_cast<size_t>(y * row_bytes + x * pixel_bytes + b)] =
                    static_cast<char>(pixel >> shift & 0xFF);
            }
        }
    }
    XImage& image = built.image;
    image.width = PICTURE_WIDTH;
    image.height = PICTURE_HEIGHT;
    image.xoffset = 0;
    image.format = ZPixmap;
    image.data = built.bytes.data();
    image.byte_order = layout.byte_order;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = layout.byte_order;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = row_bytes;
    image.bits_per_pixel = layout.bits_per_pixel;
    image.red_mask = layout.red_mask;
    image.green_mask = layout.green_mask;
    image.blue_mask = layout.blue_mask;
    // XInitImage checks the fields and sets the functions XGetPixel calls through, so it has to
    // come after they are filled in.
    return XInitImage(&image) != 0;
}

class WindowScreenColours : public ::testing::TestWithParam<image_layout> {};

TEST_P(WindowScreenColours, ReadsEveryPixelsColourByTheVisualsMasks)
{
    const image_layout& layout = GetParam();
    built_image built;
    ASSERT_TRUE(build(layout, built));
    pixel_colours colours;
    std::string why;
    ASSERT_TRUE(true_colours(layout.red_mask, layout.green_mask, layout.blue_mask, colours, why)) << why;
    if (layout.direct) {
        for (pixel_colours::channel* c : {&colours.red, &colours.green, &colours.blue}) {
            for (size_t v = 0; v < c->intensity.size(); ++v) {
                // Replaces the even ramp true_colours has just written, as a colour map read from
                // a server would; done earlier, it would be overwritten.
                c->intensity[v] = static_cast<uint8_t>(255 - v);
            }
        }
    }
    rgb_image rgb;
    rgb_from_image(&built.image, colours, rgb);
    ASSERT_EQ(rgb.width, PICTURE_WIDTH);
    ASSERT_EQ(rgb.height, PICTURE_HEIGHT);
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            EXPECT_EQ(rgb.at(x, y), PICTURE[static_cast<size_t>(y * PICTURE_WIDTH + x)]) << "at " << x << "," << y;
        }
    }
}

// On a little-endian machine the two 32-bit LSBFirst layouts take the direct read of the rows, and
// the other four go through XGetPixel.
INSTANTIATE_TEST_SUITE_P(
    , WindowScreenColours,
    ::testing::Values(image_layout{"Bits32LowByteFirst", 32, LSBFirst, 0xFF0000, 0xFF00, 0xFF, false},
                      image_layout{"Bits32HighByteFirst", 32, MSBFirst, 0xFF0000, 0xFF00, 0xFF, false},
                      image_layout{"Bits32HighByteFirstBlueHigh", 32, MSBFirst, 0xFF, 0xFF00, 0xFF0000, false},
                      image_layout{"Bits24LowByteFirstPaddedRows", 24, LSBFirst, 0xFF0000, 0xFF00, 0xFF, false},
                      image_layout{"Bits24HighByteFirstBlueHigh", 24, MSBFirst, 0xFF, 0xFF00, 0xFF0000, false},
                      image_layout{"DirectColourThroughItsMap", 32, LSBFirst, 0xFF0000, 0xFF00, 0xFF, true}),
    [](const ::testing::TestParamInfo<image_layout>& tested) { return std::string(tested.param.name); });

// A 16-bit visual (5, 6 and 5 bits) holds the palette's levels only to the
// nearest of its own: each is read back as the palette's level.
TEST(WindowScreenColoursNarrow, SixteenBitPixelsReadAsThePalettesLevels)
{
    pixel_colours colours;
    std::string why;
    ASSERT_TRUE(true_colours(0xF800, 0x07E0, 0x001F, colours, why)) << why;
    for (uint32_t level : {0x00u, 0x55u, 0xAAu, 0xFFu}) {
        // Rounds to the nearest value the channel can hold: 0x55 gives 10 of 31 in red and 21 of
        // 63 in green. Red 10 stretches back to 82, which only the snapping to the four levels
        // turns into 0x55 (85).
        unsigned long red = (level * 31 + 127) / 255, green = (level * 63 + 127) / 255, blue = red;
        EXPECT_EQ(colours.rgb(red << 11 | green << 5 | blue), level << 16 | level << 8 | level) << std::hex << level;
    }
}

TEST(WindowScreenColoursRefused, MasksThatAreEmptyOrNotOneRun)
{
    struct refused {
        const char* what;
        unsigned long red_mask, green_mask, blue_mask;
    };
    // Channels are checked red, green, blue, and those before the bad one are acceptable, so each
    // case fails on the mask it names. The 17-bit blue is a single run and is refused for its
    // width alone.
    const refused cases[] = {
        {"no red", 0, 0xFF00, 0xFF},
        {"green in two runs", 0xFF0000, 0xF00F, 0xF0},
        {"blue of 17 bits", 0xFE000000, 0x1FF0000, 0x1FFFF},
    };
    for (const refused& c : cases) {
        pixel_colours colours;
        std::string why;
        EXPECT_FALSE(true_colours(c.red_mask, c.green_mask, c.blue_mask, colours, why)) << c.what;
        EXPECT_NE(why, "") << c.what;
    }
}

} // namespace
