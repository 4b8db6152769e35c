// The hosts' shared picture conversion on plain memory: the frame's boxes
// turned into a host's pixels, of a square frame and of a 350-row frame
// shown tall, unscaled and scaled, at a pitch either way up, checked
// against the plain rule they must follow (the shared layout's own rules
// have their tests in window_layout_test.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "hosts/common/picture_pixels.h"

namespace {

// The rule, written out: tall, picture row p samples the frame at its centre.
int frame_row(int p, int height, row_shape shape)
{
    return shape == row_shape::tall ? (2 * p + 1) * height / 960 : p;
}

// Picture rows convert each of their pixels to the colour of the low four
// bits of the frame pixel the row shows, packed at the pitch given, and
// touch nothing else: not the padding at the end of a row, not the rows
// around them. Tall, a picture row shows the frame row the shared rule
// picks, so some frame rows appear twice.
TEST(PicturePixels, ConvertsExactlyThePictureRowsAtThePitchGiven)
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
        picture_frame frame{pixels.data(), W, height, shape};
        for (const box& b : boxes) {
            const int pitch_pixels = (b.x1 - b.x0) + 3;
            const int rows = (b.p1 - b.p0) + 2;
            std::vector<uint32_t> out(static_cast<size_t>(pitch_pixels * rows), UNTOUCHED);
            convert_picture(frame, colours, 1, b.x0, b.p0, b.x1, b.p1, reinterpret_cast<uint8_t*>(out.data()),
                            pitch_pixels * 4);
            for (int row = 0; row < rows; row++) {
                for (int column = 0; column < pitch_pixels; column++) {
                    int x = b.x0 + column, p = b.p0 + row;
                    int y = frame_row(p, height, shape);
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

// Scaled (a host that scales the picture itself), each picture pixel is a
// scale x scale block, and a rectangle that starts or ends inside a block
// gets the cut part of it. Bottom-up (a negative pitch, as a DIB is kept),
// the rectangle's first row is the last in memory. In 16-bit and 8-bit
// pixels (the index itself) alike.
TEST(PicturePixels, ScalesIntoBlocksCutAtTheRectanglesEdgesEitherWayUp)
{
    std::mt19937 random(11);
    constexpr int16_t W = 19;
    struct rect {
        int32_t scale, x0, y0, x1, y1;
    };
    const rect rects[] = {{2, 0, 0, 38, 40}, {3, 1, 2, 56, 59}, {3, 4, 4, 5, 8}, {4, 7, 13, 70, 14}, {5, 94, 0, 95, 3}};
    uint16_t wide[16];
    uint8_t indexes[16];
    for (int i = 0; i < 16; i++) {
        wide[i] = static_cast<uint16_t>(random());
        indexes[i] = static_cast<uint8_t>(i);
    }
    for (auto [height, shape] : {std::pair{int16_t{20}, row_shape::square}, {int16_t{350}, row_shape::tall}}) {
        std::vector<uint8_t> pixels(static_cast<size_t>(W * height));
        for (uint8_t& pixel : pixels) {
            pixel = static_cast<uint8_t>(random());
        }
        picture_frame frame{pixels.data(), W, height, shape};
        for (const rect& r : rects) {
            const int w = r.x1 - r.x0, h = r.y1 - r.y0;
            auto expected = [&](int column, int row) {
                int fy = frame_row((r.y0 + row) / r.scale, height, shape);
                return pixels[static_cast<size_t>(fy * W + (r.x0 + column) / r.scale)] & 15;
            };
            std::vector<uint16_t> top_down(static_cast<size_t>(w * h));
            convert_picture(frame, wide, r.scale, r.x0, r.y0, r.x1, r.y1, reinterpret_cast<uint8_t*>(top_down.data()),
                            w * 2);
            std::vector<uint8_t> bottom_up(static_cast<size_t>(w * h));
            convert_picture(frame, indexes, r.scale, r.x0, r.y0, r.x1, r.y1,
                            bottom_up.data() + static_cast<size_t>((h - 1) * w), -w);
            for (int row = 0; row < h; row++) {
                for (int column = 0; column < w; column++) {
                    ASSERT_EQ(top_down[static_cast<size_t>(row * w + column)], wide[expected(column, row)])
                        << "scale " << r.scale << ", " << height << " rows: row " << row << ", column " << column;
                    ASSERT_EQ(bottom_up[static_cast<size_t>((h - 1 - row) * w + column)], expected(column, row))
                        << "scale " << r.scale << ", " << height << " rows: row " << row << ", column " << column;
                }
            }
        }
    }
}

} // namespace
