// The rule a desktop host opens its window by: the monitor, the part of the
// work area on it, and the largest whole scale whose framed window fits
// there, centred. Worked in 64 bits, so that no value a system reports,
// however absurd, overflows.
#include "hosts/common/window_placement.h"

#include <algorithm>

#include "hosts/common/window_layout.h"

namespace {

// Turns corner-and-size rectangles into 64-bit half-open edges, measures overlaps and distances on
// those, and clamps results back to 32 bits. The monitor that opening_monitor or monitor_holding
// picks can be handed to place_window, which cuts it to the usable area, takes off the frame, gets
// the scale from start_scale and centres the framed window. No state is kept between calls.
struct span {
    int64_t x0, y0, x1, y1; // [x0, x1) x [y0, y1)
};

span span_of(const screen_rect& r)
{
    // Widened before the addition, so a far corner past the 32-bit range is still exact; a
    // negative size counts as 0.
    return span{r.x, r.y, int64_t{r.x} + std::max<int32_t>(r.width, 0), int64_t{r.y} + std::max<int32_t>(r.height, 0)};
}

bool has_area(const screen_rect& r)
{
    return r.width > 0 && r.height > 0;
}

int64_t overlap(const screen_rect& a, const screen_rect& b)
{
    span p = span_of(a), q = span_of(b);
    int64_t w = std::min(p.x1, q.x1) - std::max(p.x0, q.x0);
    int64_t h = std::min(p.y1, q.y1) - std::max(p.y0, q.y0);
    // Both sides are tested first, since two negative gaps would multiply to a positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

// How far a point lies from a rectangle, squared (0 inside it).
int64_t distance_squared(const screen_rect& r, int64_t x, int64_t y)
{
    span s = span_of(r);
    // The far edge is exclusive, so the last pixel inside is x1 - 1: with x1 = 100, a point at 100
    // is 1 away.
    int64_t dx = x < s.x0 ? s.x0 - x : (x >= s.x1 ? x - (s.x1 - 1) : 0);
    int64_t dy = y < s.y0 ? s.y0 - y : (y >= s.y1 ? y - (s.y1 - 1) : 0);
    return dx * dx + dy * dy;
}

int32_t to_int32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

screen_rect opening_monitor(const std::vector<screen_rect>& monitors, const screen_rect& screen)
{
    for (const screen_rect& m : monitors) {
        if (has_area(m)) {
            return m;
        }
    }
    return screen;
}

screen_rect monitor_holding(const std::vector<screen_rect>& monitors, const screen_rect& screen,
                            const screen_rect& window)
{
    const screen_rect* best = nullptr;
    int64_t best_overlap = 0;
    for (const screen_rect& m : monitors) {
        int64_t o = has_area(m) ? overlap(m, window) : 0;
        // Strictly greater keeps the first monitor on a tie, and an overlap of 0 leaves best null
        // for the search by centre below.
        if (o > best_overlap) {
            best = &m;
            best_overlap = o;
        }
    }
    if (best == nullptr) {
        int64_t cx = int64_t{window.x} + std::max<int32_t>(window.width, 0) / 2;
        int64_t cy = int64_t{window.y} + std::max<int32_t>(window.height, 0) / 2;
        int64_t nearest = 0;
        for (const screen_rect& m : monitors) {
            // -1 marks a monitor without area, which the test below skips.
            int64_t d = has_area(m) ? distance_squared(m, cx, cy) : -1;
            if (d >= 0 && (best == nullptr || d < nearest)) {
                best = &m;
                nearest = d;
            }
        }
    }
    return best != nullptr ? *best : screen;
}

screen_rect usable_area(const screen_rect& monitor, const screen_rect& work_area)
{
    if (!has_area(work_area) || overlap(monitor, work_area) == 0) {
        return monitor;
    }
    span m = span_of(monitor), w = span_of(work_area);
    int64_t x0 = std::max(m.x0, w.x0), y0 = std::max(m.y0, w.y0);
    int64_t x1 = std::min(m.x1, w.x1), y1 = std::min(m.y1, w.y1);
    return screen_rect{to_int32(x0), to_int32(y0), to_int32(x1 - x0), to_int32(y1 - y0)};
}

window_placement place_window(const screen_rect& monitor, const screen_rect& work_area, frame_extents frame,
                              int16_t picture_w, int16_t picture_h)
{
    screen_rect area = usable_area(monitor, work_area);
    int64_t left = std::max<int32_t>(frame.left, 0), right = std::max<int32_t>(frame.right, 0);
    int64_t top = std::max<int32_t>(frame.top, 0), bottom = std::max<int32_t>(frame.bottom, 0);
    // A frame larger than the area leaves room 0, for which start_scale still gives 1.
    int64_t room_w = std::max<int64_t>(area.width - left - right, 0);
    int64_t room_h = std::max<int64_t>(area.height - top - bottom, 0);
    int32_t scale = start_scale(to_int32(room_w), to_int32(room_h), picture_w, picture_h);

    window_placement placed{};
    placed.scale = scale;
    int64_t client_w = int64_t{std::max<int16_t>(picture_w, 1)} * scale;
    int64_t client_h = int64_t{std::max<int16_t>(picture_h, 1)} * scale;
    int64_t outer_w = client_w + left + right, outer_h = client_h + top + bottom;
    // For a 1920 x 1050 area at (0, 0), a 640 x 480 picture and a frame of 1 left, right and
    // bottom and 30 on top, the room is 1918 x 1019, the scale 2 and the outer size 1282 x 991,
    // placed at (319, 29), with the client at (320, 59).
    int64_t outer_x = area.x + std::max<int64_t>((area.width - outer_w) / 2, 0);
    int64_t outer_y = area.y + std::max<int64_t>((area.height - outer_h) / 2, 0);
    placed.outer = screen_rect{to_int32(outer_x), to_int32(outer_y), to_int32(outer_w), to_int32(outer_h)};
    placed.client =
        screen_rect{to_int32(outer_x + left), to_int32(outer_y + top), to_int32(client_w), to_int32(client_h)};
    return placed;
}
