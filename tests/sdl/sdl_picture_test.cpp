// The SDL host's picture on plain memory: where the picture goes in a window
// of any size, which picture pixel a window pixel shows, and the frame's
// boxes turned into 32-bit pixels, checked against the plain rules they
// must follow.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "hosts/sdl/sdl_picture.h"

namespace {

struct place_case {
    int32_t output_w, output_h;
    int16_t picture_h;
    picture_place expected;
};

// Whole scales only, at least 1, centred with the odd pixel to the right
// and below; a window smaller than the picture shows it at scale 1, centred
// by the same rule (the left and top then negative).
TEST(SdlPicture, PlacesThePictureAtTheLargestWholeScaleCentred)
{
    const place_case cases[] = {
        {640, 480, 480, {1, 0, 0}},      {1280, 960, 480, {2, 0, 0}},    {1279, 959, 480, {1, 319, 239}},
        {1280, 990, 480, {2, 0, 15}},    {1000, 700, 480, {1, 180, 110}}, {1920, 1080, 480, {2, 320, 60}},
        {3840, 2160, 480, {4, 640, 120}}, {1921, 1081, 480, {2, 320, 60}}, {639, 479, 480, {1, -1, -1}},
        {101, 51, 480, {1, -270, -215}}, {1280, 700, 350, {2, 0, 0}},    {1920, 1080, 350, {3, 0, 15}},
    };
    for (const place_case& c : cases) {
        picture_place got = place_picture(c.output_w, c.output_h, 640, c.picture_h);
        EXPECT_EQ(got.scale, c.expected.scale) << c.output_w << " x " << c.output_h;
        EXPECT_EQ(got.left, c.expected.left) << c.output_w << " x " << c.output_h;
        EXPECT_EQ(got.top, c.expected.top) << c.output_w << " x " << c.output_h;
    }
}

// Every output pixel of a row and a column maps to the picture pixel whose
// block holds it: the left and top borders to negative pixels, the right
// and bottom ones past the picture.
TEST(SdlPicture, MapsEveryOutputPixelToTheBlockHoldingIt)
{
    for (int32_t scale = 1; scale <= 5; scale++) {
        for (int32_t left : {-7, 0, 3, 10}) {
            picture_place place{scale, left, left + 1};
            for (int32_t x = -3 * scale; x < 5 * scale; x++) {
                int16_t px = 0, py = 0;
                output_to_picture(place, x, x, &px, &py);
                int32_t block_x = place.left + px * scale, block_y = place.top + py * scale;
                EXPECT_TRUE(block_x <= x && x < block_x + scale) << "scale " << scale << ", left " << left << ", x " << x;
                EXPECT_TRUE(block_y <= x && x < block_y + scale) << "scale " << scale << ", top " << left + 1 << ", y " << x;
            }
        }
    }
    // Far outside, clamped to what a frame pixel can say.
    int16_t px = 0, py = 0;
    output_to_picture(picture_place{1, 0, 0}, 1 << 30, -(1 << 30), &px, &py);
    EXPECT_EQ(px, INT16_MAX);
    EXPECT_EQ(py, INT16_MIN);
}

// A box converts each of its pixels to the colour of its index's low four
// bits, packed at the pitch given, and touches nothing else: not the
// padding at the end of a row, not the rows around it.
TEST(SdlPicture, ConvertsExactlyTheBoxAtThePitchGiven)
{
    std::mt19937 random(7);
    constexpr int16_t W = 37, H = 23;
    std::vector<uint8_t> frame(W * H);
    for (uint8_t& pixel : frame) {
        pixel = static_cast<uint8_t>(random()); // the high bits too: only the low four count
    }
    uint32_t colours[16];
    for (uint32_t& colour : colours) {
        colour = static_cast<uint32_t>(random());
    }
    constexpr uint32_t UNTOUCHED = 0x12345678u;
    struct box {
        int16_t x0, y0, x1, y1;
    };
    const box boxes[] = {{0, 0, W, H}, {5, 3, 6, 4}, {1, 2, 36, 21}, {36, 0, 37, 23}, {10, 10, 10, 12}};
    for (const box& b : boxes) {
        const int pitch_pixels = (b.x1 - b.x0) + 3;
        const int rows = (b.y1 - b.y0) + 2;
        std::vector<uint32_t> out(static_cast<size_t>(pitch_pixels * rows), UNTOUCHED);
        convert_box(frame.data(), W, colours, b.x0, b.y0, b.x1, b.y1, reinterpret_cast<uint8_t*>(out.data()),
                    pitch_pixels * 4);
        for (int row = 0; row < rows; row++) {
            for (int column = 0; column < pitch_pixels; column++) {
                int fx = b.x0 + column, fy = b.y0 + row;
                bool inside = fx < b.x1 && fy < b.y1;
                uint32_t expected = inside ? colours[frame[static_cast<size_t>(fy * W + fx)] & 15] : UNTOUCHED;
                ASSERT_EQ(out[static_cast<size_t>(row * pitch_pixels + column)], expected)
                    << "box " << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << ": row " << row
                    << ", column " << column;
            }
        }
    }
}

} // namespace
