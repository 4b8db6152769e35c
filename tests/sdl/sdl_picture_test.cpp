// The SDL host's picture on plain memory: the frame's boxes turned into
// 32-bit pixels, of a square frame and of a 350-row frame shown tall,
// checked against the plain rule they must follow (the shared layout's own
// rules have their tests in host_policy_tests).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "hosts/sdl/sdl_picture.h"

namespace {

// Picture rows convert each of their pixels to the colour of the low four
// bits of the frame pixel the row shows, packed at the pitch given, and
// touch nothing else: not the padding at the end of a row, not the rows
// around them. Tall, a picture row shows the frame row the shared rule
// picks, so some frame rows appear twice.
TEST(SdlPicture, ConvertsExactlyThePictureRowsAtThePitchGiven)
{
    std::mt19937 random(7);
    constexpr int16_t W = 37;
    uint32_t colours[16];
    for (uint32_t& colour : colours) {
        colour = static_cast<uint32_t>(random());
    }
    constexpr uint32_t UNTOUCHED = 0x12345678u;
    struct box {
        int16_t x0, p0, x1, p1;
    };
    const box boxes[] = {{0, 0, W, 23}, {5, 3, 6, 4}, {1, 2, 36, 21}, {36, 0, 37, 23}, {10, 10, 10, 12}};
    for (auto [height, shape] : {std::pair{int16_t{23}, row_shape::square}, {int16_t{350}, row_shape::tall}}) {
        std::vector<uint8_t> pixels(static_cast<size_t>(W * height));
        for (uint8_t& pixel : pixels) {
            pixel = static_cast<uint8_t>(random()); // the high bits too: only the low four count
        }
        picture_source frame{pixels.data(), W, height, shape, colours};
        for (const box& b : boxes) {
            const int pitch_pixels = (b.x1 - b.x0) + 3;
            const int rows = (b.p1 - b.p0) + 2;
            std::vector<uint32_t> out(static_cast<size_t>(pitch_pixels * rows), UNTOUCHED);
            convert_picture_rows(frame, b.x0, b.x1, b.p0, b.p1, reinterpret_cast<uint8_t*>(out.data()),
                                 pitch_pixels * 4);
            for (int row = 0; row < rows; row++) {
                for (int column = 0; column < pitch_pixels; column++) {
                    int x = b.x0 + column, p = b.p0 + row;
                    // The rule, written out: tall, picture row p samples the frame at its centre.
                    int y = shape == row_shape::tall ? (2 * p + 1) * height / 960 : p;
                    bool inside = x < b.x1 && p < b.p1;
                    uint32_t expected = inside ? colours[pixels[static_cast<size_t>(y * W + x)] & 15] : UNTOUCHED;
                    ASSERT_EQ(out[static_cast<size_t>(row * pitch_pixels + column)], expected)
                        << height << " rows, box " << b.x0 << "," << b.p0 << " - " << b.x1 << "," << b.p1 << ": row "
                        << row << ", column " << column;
                }
            }
        }
    }
}

} // namespace
