// The window host's scaler and change finding against the plain per-pixel
// rule they must follow: every scale from 1 to 5, odd frame widths, offsets
// on either side of the area, rectangles starting and ending on odd pixels
// or reaching past the area, and random frames, placements and rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_convert.h"

namespace {

constexpr uint32_t BORDER = 0xDEADBEEFu;
constexpr uint32_t UNTOUCHED = 0x12345678u;

// The colour destination pixel (x, y) must have.
uint32_t reference_pixel(const indexed_frame& frame, const frame_placement& placement, int x, int y)
{
    int fx = floor_div(x - placement.offset_x, placement.scale);
    int fy = floor_div(y - placement.offset_y, placement.scale);
    if (fx < 0 || fx >= frame.width || fy < 0 || fy >= frame.height) {
        return BORDER;
    }
    return frame.colours[frame.pixels[static_cast<size_t>(fy) * static_cast<size_t>(frame.width) +
                                      static_cast<size_t>(fx)] &
                         15];
}

// A frame of random indices (the high bits set too: only the low 4 count)
// and 16 random colours.
struct test_frame {
    std::vector<uint8_t> pixels;
    uint32_t colours[16];
    indexed_frame frame;

    test_frame(int width, int height, std::mt19937& random)
        : pixels(static_cast<size_t>(width) * static_cast<size_t>(height))
    {
        for (uint8_t& pixel : pixels) {
            pixel = static_cast<uint8_t>(random());
        }
        for (uint32_t& colour : colours) {
            colour = static_cast<uint32_t>(random());
        }
        frame = indexed_frame{pixels.data(), width, height, colours};
    }
};

// Converts rect into an area of area_w x area_h with pitch_pixels a row and
// compares every pixel of the area's memory, padding included: inside the
// clipped rectangle the rule's colour, elsewhere untouched. "" when all
// agree, else where the first one differs.
std::string convert_and_compare(const indexed_frame& frame, const frame_placement& placement, int area_w,
                                int area_h, int pitch_pixels, area_rect rect)
{
    std::vector<uint32_t> memory(static_cast<size_t>(pitch_pixels) * static_cast<size_t>(area_h), UNTOUCHED);
    pixel_area area{reinterpret_cast<uint8_t*>(memory.data()), static_cast<size_t>(pitch_pixels) * 4, area_w,
                    area_h};
    convert_frame_rect(frame, placement, BORDER, area, rect);
    for (int y = 0; y < area_h; ++y) {
        for (int x = 0; x < pitch_pixels; ++x) {
            bool inside = x < area_w && x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1;
            uint32_t want = inside ? reference_pixel(frame, placement, x, y) : UNTOUCHED;
            uint32_t got = memory[static_cast<size_t>(y) * static_cast<size_t>(pitch_pixels) + static_cast<size_t>(x)];
            if (got != want) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of a " + std::to_string(area_w) +
                       " x " + std::to_string(area_h) + " area, frame " + std::to_string(frame.width) + " x " +
                       std::to_string(frame.height) + " at scale " + std::to_string(placement.scale) + ", offset (" +
                       std::to_string(placement.offset_x) + ", " + std::to_string(placement.offset_y) + "), rect [" +
                       std::to_string(rect.x0) + ", " + std::to_string(rect.x1) + ") x [" + std::to_string(rect.y0) +
                       ", " + std::to_string(rect.y1) + "): " + (inside ? "wrong colour" : "written outside the rect");
            }
        }
    }
    return "";
}

TEST(SdlConvert, EveryScaleOddWidthOffsetAndRectFollowsThePerPixelRule)
{
    std::mt19937 random(1);
    constexpr int AREA_W = 23, AREA_H = 9, PITCH = AREA_W + 3;
    // Rectangles of the area: whole, odd starts and ends, empty, past the edges.
    const area_rect rects[] = {
        {0, 0, AREA_W, AREA_H}, {1, 0, AREA_W, AREA_H}, {0, 1, 6, 8},   {1, 2, 6, 3},  {3, 0, 4, AREA_H},
        {2, 2, 2, 5},           {-4, -2, 7, 3},         {20, 5, 40, 30}, {-9, -9, 99, 99},
    };
    for (int scale = 1; scale <= 5; ++scale) {
        for (int frame_w : {1, 2, 3, 7, 8}) {
            test_frame frame(frame_w, 3, random);
            for (int offset_x : {-6, -3, -1, 0, 1, 2, 5}) {
                for (int offset_y : {-2, 0, 3}) {
                    for (const area_rect& rect : rects) {
                        std::string why = convert_and_compare(frame.frame, frame_placement{scale, offset_x, offset_y},
                                                              AREA_W, AREA_H, PITCH, rect);
                        ASSERT_EQ(why, "");
                    }
                }
            }
        }
    }
}

TEST(SdlConvert, RandomFramesPlacementsAndRectsFollowThePerPixelRule)
{
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> any(0, 1 << 30);
    for (int round = 0; round < 3000; ++round) {
        test_frame frame(1 + any(random) % 40, 1 + any(random) % 30, random);
        frame_placement placement{1 + any(random) % 5, any(random) % 41 - 20, any(random) % 41 - 20};
        int area_w = 1 + any(random) % 120, area_h = 1 + any(random) % 100;
        int pitch_pixels = area_w + any(random) % 5;
        area_rect rect{any(random) % (area_w + 20) - 10, any(random) % (area_h + 20) - 10, 0, 0};
        rect.x1 = rect.x0 + any(random) % (area_w + 10);
        rect.y1 = rect.y0 + any(random) % (area_h + 10);
        ASSERT_EQ(convert_and_compare(frame.frame, placement, area_w, area_h, pitch_pixels, rect), "")
            << "round " << round;
    }
}

TEST(SdlConvert, WholeAreaIsTheFrameOnItsBorder)
{
    std::mt19937 random(7);
    for (int scale = 1; scale <= 5; ++scale) {
        test_frame frame(5, 4, random);
        frame_placement placement{scale, 3, -1};
        const int area_w = 31, area_h = 17;
        std::vector<uint32_t> memory(static_cast<size_t>(area_w * area_h), UNTOUCHED);
        convert_frame(frame.frame, placement, BORDER,
                      pixel_area{reinterpret_cast<uint8_t*>(memory.data()), area_w * 4, area_w, area_h});
        for (int y = 0; y < area_h; ++y) {
            for (int x = 0; x < area_w; ++x) {
                ASSERT_EQ(memory[static_cast<size_t>(y * area_w + x)], reference_pixel(frame.frame, placement, x, y))
                    << "pixel (" << x << ", " << y << ") at scale " << scale;
            }
        }
    }
}

// The destination rectangle of a frame rectangle holds exactly the
// destination pixels whose frame pixel lies in it.
TEST(SdlConvert, FrameRectMapsToTheAreaPixelsOverIt)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> any(0, 1 << 30);
    for (int round = 0; round < 3000; ++round) {
        int frame_w = 1 + any(random) % 40, frame_h = 1 + any(random) % 30;
        frame_placement placement{1 + any(random) % 5, any(random) % 41 - 20, any(random) % 41 - 20};
        int area_w = 1 + any(random) % 120, area_h = 1 + any(random) % 100;
        pixel_area area{nullptr, static_cast<size_t>(area_w) * 4, area_w, area_h};
        int fx0 = any(random) % (frame_w + 1), fy0 = any(random) % (frame_h + 1);
        int fx1 = fx0 + any(random) % (frame_w - fx0 + 1), fy1 = fy0 + any(random) % (frame_h - fy0 + 1);
        area_rect mapped = frame_to_area_rect(placement, area, fx0, fy0, fx1, fy1);
        for (int y = 0; y < area_h; ++y) {
            for (int x = 0; x < area_w; ++x) {
                int fx = floor_div(x - placement.offset_x, placement.scale);
                int fy = floor_div(y - placement.offset_y, placement.scale);
                bool want = fx >= fx0 && fx < fx1 && fy >= fy0 && fy < fy1;
                bool got = x >= mapped.x0 && x < mapped.x1 && y >= mapped.y0 && y < mapped.y1;
                ASSERT_EQ(got, want) << "round " << round << ", pixel (" << x << ", " << y << ")";
            }
        }
    }
}

} // namespace
