// The per-pixel rule behind the window's picture, written the slow and
// obvious way, and random cases that hold convert_frame_rect,
// frame_to_area_rect and changed_frame_rect to it.
#include "convert_check.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "hosts/sdl/sdl_convert.h"

namespace {

// The colour destination pixel (x, y) must have.
uint32_t reference_pixel(const indexed_frame& frame, const frame_placement& placement, uint32_t border, int x, int y)
{
    // The offset may exceed x, so the division must round down: with offset 5 and scale 3, x = 4
    // gives -1 / 3, which plain C++ division turns into 0, and the border pixel would pass for
    // frame column 0.
    int fx = floor_div(x - placement.offset_x, placement.scale);
    int fy = floor_div(y - placement.offset_y, placement.scale);
    if (fx < 0 || fx >= frame.width || fy < 0 || fy >= frame.height) {
        return border;
    }
    // Only the low 4 bits pick the colour, which keeps the index within the 16 entries whatever
    // the pixel's high bits hold.
    return frame.colours[frame.pixels[static_cast<size_t>(fy) * static_cast<size_t>(frame.width) +
                                      static_cast<size_t>(fx)] &
                         15];
}

// Draws one random case and tests the two functions on it in turn, stopping at the first pixel
// that disagrees. All draws come from the caller's generator, so adding or moving one changes
// every later case.
bool check_convert(std::mt19937& random, std::string* why)
{
    // Never negative, so each remainder below stays within 0 to n - 1.
    std::uniform_int_distribution<int> any(0, 1 << 30);
    int frame_w = 1 + any(random) % 40, frame_h = 1 + any(random) % 30;
    std::vector<uint8_t> pixels(static_cast<size_t>(frame_w) * static_cast<size_t>(frame_h));
    for (uint8_t& pixel : pixels) {
        pixel = static_cast<uint8_t>(any(random)); // high bits set too: only the low 4 count
    }
    uint32_t colours[16];
    for (uint32_t& colour : colours) {
        colour = static_cast<uint32_t>(any(random));
    }
    // Above 1 << 30, the largest colour drawn, so border and frame colours can't be mistaken for
    // each other.
    uint32_t border = 0xDEADBEEFu;
    frame_placement placement{1 + any(random) % 4, any(random) % 41 - 20, any(random) % 41 - 20};
    int area_w = 1 + any(random) % 120, area_h = 1 + any(random) % 100;
    // Up to 4 spare pixels end each row, to catch writes past the area's width.
    int pitch_pixels = area_w + any(random) % 5;
    uint32_t untouched = 0x12345678u;
    std::vector<uint32_t> area_pixels(static_cast<size_t>(pitch_pixels) * static_cast<size_t>(area_h), untouched);
    pixel_area area{reinterpret_cast<uint8_t*>(area_pixels.data()), static_cast<size_t>(pitch_pixels) * 4, area_w,
                    area_h};
    indexed_frame frame{pixels.data(), frame_w, frame_h, colours};
    // The rectangle may be empty, or reach past the area on any side: for an area 50 wide, x0 runs
    // from -10 to 59 and x1 up to 118.
    area_rect rect{any(random) % (area_w + 20) - 10, any(random) % (area_h + 20) - 10, 0, 0};
    rect.x1 = rect.x0 + any(random) % (area_w + 10);
    rect.y1 = rect.y0 + any(random) % (area_h + 10);
    convert_frame_rect(frame, placement, border, area, rect);
    for (int y = 0; y < area_h; ++y) {
        // Runs over the spare pixels too; they must keep their filler value.
        for (int x = 0; x < pitch_pixels; ++x) {
            bool inside = x < area_w && x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1;
            uint32_t want = inside ? reference_pixel(frame, placement, border, x, y) : untouched;
            if (area_pixels[static_cast<size_t>(y) * static_cast<size_t>(pitch_pixels) + static_cast<size_t>(x)] !=
                want) {
                *why = "convert_frame_rect: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") at scale " +
                       std::to_string(placement.scale) + ", offset (" + std::to_string(placement.offset_x) + ", " +
                       std::to_string(placement.offset_y) + ")";
                return false;
            }
        }
    }
    // The destination rectangle of a frame rectangle holds exactly the
    // destination pixels whose frame pixel lies in it.
    int fx0 = any(random) % (frame_w + 1), fy0 = any(random) % (frame_h + 1);
    // The + 1 lets the rectangle reach the frame's edge and keeps the divisor above zero: fx0 ==
    // frame_w gives % 1, hence an empty rectangle.
    int fx1 = fx0 + any(random) % (frame_w - fx0 + 1), fy1 = fy0 + any(random) % (frame_h - fy0 + 1);
    area_rect mapped = frame_to_area_rect(placement, area, fx0, fy0, fx1, fy1);
    for (int y = 0; y < area_h; ++y) {
        for (int x = 0; x < area_w; ++x) {
            int fx = floor_div(x - placement.offset_x, placement.scale);
            int fy = floor_div(y - placement.offset_y, placement.scale);
            bool want = fx >= fx0 && fx < fx1 && fy >= fy0 && fy < fy1;
            // Compares which pixels are covered, not the coordinates, so any empty result will do
            // for an empty rectangle. With scale 3 and offset -4, frame column 2 covers x = 2 to
            // 4.
            bool got = x >= mapped.x0 && x < mapped.x1 && y >= mapped.y0 && y < mapped.y1;
            if (want != got) {
                *why = "frame_to_area_rect: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                return false;
            }
        }
    }
    return true;
}

bool check_changed(std::mt19937& random, std::string* why)
{
    std::uniform_int_distribution<int> any(0, 1 << 30);
    int width = 1 + any(random) % 70, height = 1 + any(random) % 20;
    std::vector<uint8_t> before(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (uint8_t& pixel : before) {
        pixel = static_cast<uint8_t>(any(random) % 16);
    }
    std::vector<uint8_t> after = before;
    int changes = any(random) % 4;
    for (int i = 0; i < changes; ++i) {
        // The XOR value is 1 to 255, so each step alters its byte, but two steps on one byte can
        // cancel out. Whether anything changed is therefore found by comparing, not from the
        // count.
        after[static_cast<size_t>(any(random)) % after.size()] ^= static_cast<uint8_t>(1 + any(random) % 255);
    }
    bool any_change = false;
    // Starts inside out, so the first difference sets all four sides: one at (3, 2) gives 3, 2, 4,
    // 3.
    area_rect want{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            if (before[at] != after[at]) {
                any_change = true;
                want.x0 = std::min(want.x0, x);
                want.y0 = std::min(want.y0, y);
                want.x1 = std::max(want.x1, x + 1);
                want.y1 = std::max(want.y1, y + 1);
            }
        }
    }
    area_rect got{};
    bool got_change = changed_frame_rect(before.data(), after.data(), width, height, got);
    // The box is compared only when something changed; otherwise its contents don't matter.
    if (got_change != any_change ||
        (any_change && (got.x0 != want.x0 || got.y0 != want.y0 || got.x1 != want.x1 || got.y1 != want.y1))) {
        *why = "changed_frame_rect: " + std::to_string(width) + " x " + std::to_string(height) + " frame";
        return false;
    }
    return true;
}

} // namespace

bool conversion_matches_reference(std::string* why)
{
    // A fixed seed repeats the same cases on each run, so a failure can be reproduced.
    std::mt19937 random(20240601);
    for (int round = 0; round < 3000; ++round) {
        if (!check_convert(random, why) || !check_changed(random, why)) {
            return false;
        }
    }
    return true;
}
