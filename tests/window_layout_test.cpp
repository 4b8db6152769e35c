// The hosts' shared window layout: the tall rows of the 640 x 350 screen,
// the changed boxes and the pointer carried through them, the whole-number
// scale and the centring; and where a window opens: its monitor, the work
// area on it and the window manager's frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hosts/common/window_layout.h"
#include "hosts/common/window_placement.h"

namespace {

constexpr int16_t EGA = 350;
constexpr int16_t VGA = 480;

} // namespace

TEST(TallRows, EachPictureRowShowsTheFrameRowAtItsCentre)
{
    ASSERT_EQ(picture_height(EGA, row_shape::tall), 480);
    std::vector<int> shown(EGA, 0);
    for (int16_t s = 0; s < 480; s++) {
        // The centre of picture row s, in frame rows: (s + 1/2) * 350 / 480.
        int centre = static_cast<int>(std::floor((s + 0.5) * 350.0 / 480.0));
        int16_t source = picture_row_source(s, EGA, row_shape::tall);
        ASSERT_EQ(source, centre) << "picture row " << s;
        if (s > 0) {
            int16_t before = picture_row_source(static_cast<int16_t>(s - 1), EGA, row_shape::tall);
            ASSERT_TRUE(source == before || source == before + 1) << "picture row " << s;
        }
        shown[static_cast<size_t>(source)]++;
    }
    // Every frame row shown, 130 of them twice, none three times.
    int twice = 0;
    for (int y = 0; y < EGA; y++) {
        ASSERT_GE(shown[static_cast<size_t>(y)], 1) << "frame row " << y;
        ASSERT_LE(shown[static_cast<size_t>(y)], 2) << "frame row " << y;
        twice += shown[static_cast<size_t>(y)] == 2 ? 1 : 0;
    }
    EXPECT_EQ(twice, 130);
    EXPECT_EQ(picture_row_source(0, EGA, row_shape::tall), 0);
    EXPECT_EQ(picture_row_source(2, EGA, row_shape::tall), 1); // the first row shown twice
    EXPECT_EQ(picture_row_source(479, EGA, row_shape::tall), 349);
}

TEST(TallRows, SquarePixelsAndTheTallerFrameAreShownAsTheyAre)
{
    EXPECT_EQ(picture_height(EGA, row_shape::square), 350);
    EXPECT_EQ(picture_height(VGA, row_shape::square), 480);
    EXPECT_EQ(picture_height(VGA, row_shape::tall), 480);
    for (int16_t s = 0; s < 480; s++) {
        ASSERT_EQ(picture_row_source(s, VGA, row_shape::tall), s);
        ASSERT_EQ(picture_row_source(s, VGA, row_shape::square), s);
        if (s < EGA) {
            ASSERT_EQ(picture_row_source(s, EGA, row_shape::square), s);
        }
    }
}

// For every box of frame rows, the picture rows returned are exactly the
// rows whose source lies in the box: a changed box repaints all of its
// rows and nothing else. (Sources never go back up the picture, checked
// above, so the rows showing a box are one run, fixed by its two ends and
// its length.)
TEST(TallRows, ABoxOfFrameRowsGivesExactlyThePictureRowsShowingIt)
{
    struct shape_case {
        int16_t height;
        row_shape shape;
    };
    for (shape_case c : {shape_case{EGA, row_shape::tall}, shape_case{EGA, row_shape::square},
                         shape_case{VGA, row_shape::tall}}) {
        int16_t rows = picture_height(c.height, c.shape);
        // before[y]: the picture rows showing a frame row above y.
        std::vector<int> before(static_cast<size_t>(c.height) + 1, 0);
        for (int16_t s = 0; s < rows; s++) {
            int16_t source = picture_row_source(s, c.height, c.shape);
            for (int y = source + 1; y <= c.height; y++) {
                before[static_cast<size_t>(y)]++;
            }
        }
        auto shows = [&](int16_t s, int16_t y0, int16_t y1) {
            int16_t source = picture_row_source(s, c.height, c.shape);
            return s >= 0 && s < rows && source >= y0 && source < y1;
        };
        for (int16_t y0 = 0; y0 <= c.height; y0++) {
            for (int16_t y1 = y0; y1 <= c.height; y1++) {
                int16_t p0 = -1, p1 = -1;
                picture_rows_of(y0, y1, c.height, c.shape, &p0, &p1);
                std::string box = "rows [" + std::to_string(y0) + ", " + std::to_string(y1) + ") of " +
                                  std::to_string(c.height);
                ASSERT_EQ(p1 - p0, before[static_cast<size_t>(y1)] - before[static_cast<size_t>(y0)]) << box;
                if (p0 < p1) {
                    ASSERT_TRUE(shows(p0, y0, y1)) << box;
                    ASSERT_TRUE(shows(static_cast<int16_t>(p1 - 1), y0, y1)) << box;
                }
                ASSERT_FALSE(shows(static_cast<int16_t>(p0 - 1), y0, y1)) << box;
                ASSERT_FALSE(shows(p1, y0, y1)) << box;
            }
        }
    }
    // Boxes reaching past the frame are clipped to it.
    int16_t p0 = 0, p1 = 0;
    picture_rows_of(-20, 400, EGA, row_shape::tall, &p0, &p1);
    EXPECT_EQ(p0, 0);
    EXPECT_EQ(p1, 480);
    picture_rows_of(349, 350, EGA, row_shape::tall, &p0, &p1);
    EXPECT_EQ(p0, 479); // the last frame row is shown once
    EXPECT_EQ(p1, 480);
}

TEST(Layout, LargestWholeScaleCentred)
{
    struct layout_case {
        int32_t client_w, client_h;
        int16_t picture_w, picture_h;
        window_layout expected;
    };
    const layout_case cases[] = {
        {640, 480, 640, 480, {1, 0, 0, 640, 480}},
        {1280, 960, 640, 480, {2, 0, 0, 1280, 960}},
        {1279, 960, 640, 480, {1, 319, 240, 640, 480}},
        {1280, 1024, 640, 480, {2, 0, 32, 1280, 960}},   // fullscreen on a 5:4 monitor
        {1280, 700, 640, 350, {2, 0, 0, 1280, 700}},     // square pixels
        {1280, 700, 640, 480, {1, 320, 110, 640, 480}},  // tall in a window made for square ones
        {1920, 1080, 640, 480, {2, 320, 60, 1280, 960}},
        {2561, 1441, 640, 480, {3, 320, 0, 1920, 1440}}, // an odd pixel left over goes right and below
        {641, 481, 640, 480, {1, 0, 0, 640, 480}},
        {100, 50, 640, 480, {1, -270, -215, 640, 480}},  // smaller than the picture: at least 1, centred
        {0, 0, 640, 480, {1, -320, -240, 640, 480}},
        {-5, -5, 640, 480, {1, -320, -240, 640, 480}},
        {640, 479, 640, 480, {1, 0, -1, 640, 480}},
    };
    for (const layout_case& c : cases) {
        window_layout got = layout_picture(c.client_w, c.client_h, c.picture_w, c.picture_h);
        EXPECT_EQ(got.scale, c.expected.scale) << c.client_w << " x " << c.client_h;
        EXPECT_EQ(got.left, c.expected.left) << c.client_w << " x " << c.client_h;
        EXPECT_EQ(got.top, c.expected.top) << c.client_w << " x " << c.client_h;
        EXPECT_EQ(got.width, c.expected.width) << c.client_w << " x " << c.client_h;
        EXPECT_EQ(got.height, c.expected.height) << c.client_w << " x " << c.client_h;
    }
}

TEST(Layout, StartScaleIsTheLargestThatFitsTheUsableScreen)
{
    struct start_case {
        int32_t usable_w, usable_h;
        int16_t picture_h;
        int32_t expected;
    };
    const start_case cases[] = {
        {1920, 1050, 480, 2}, {1920, 1050, 350, 3}, {2560, 1400, 480, 2}, {2560, 1440, 480, 3},
        {800, 600, 480, 1},   {320, 200, 480, 1},   {3840, 2100, 480, 4}, {1280, 699, 350, 1},
    };
    for (const start_case& c : cases) {
        EXPECT_EQ(start_scale(c.usable_w, c.usable_h, 640, c.picture_h), c.expected)
            << c.usable_w << " x " << c.usable_h << ", " << c.picture_h << " rows";
    }
}

// Every window pixel maps back to the frame pixel that the host's picture,
// built by the rule and scaled, shows there; pixels around it land outside
// the frame, on the side they lie.
TEST(Layout, WindowPixelsMapToTheFramePixelShownThere)
{
    struct map_case {
        int32_t client_w, client_h;
        int16_t frame_h;
        row_shape shape;
    };
    const map_case cases[] = {
        {1280, 960, EGA, row_shape::tall},  {1940, 1500, EGA, row_shape::tall}, {1280, 700, EGA, row_shape::square},
        {700, 500, EGA, row_shape::tall},   {1290, 970, VGA, row_shape::square},
    };
    for (const map_case& c : cases) {
        int16_t picture_h = picture_height(c.frame_h, c.shape);
        window_layout layout = layout_picture(c.client_w, c.client_h, 640, picture_h);
        for (int32_t wy = 0; wy < c.client_h; wy++) {
            int32_t py = (wy - layout.top) >= 0 ? (wy - layout.top) / layout.scale : -1;
            for (int32_t wx = 0; wx < c.client_w; wx += 7) {
                int16_t fx = 0, fy = 0;
                window_to_frame(layout, c.frame_h, c.shape, wx, wy, &fx, &fy);
                bool inside_x = wx >= layout.left && wx < layout.left + layout.width;
                bool inside_y = wy >= layout.top && wy < layout.top + layout.height;
                if (inside_x) {
                    ASSERT_EQ(fx, (wx - layout.left) / layout.scale) << wx;
                } else {
                    ASSERT_TRUE(wx < layout.left ? fx < 0 : fx >= 640) << wx;
                }
                if (inside_y) {
                    ASSERT_EQ(fy, picture_row_source(static_cast<int16_t>(py), c.frame_h, c.shape)) << wy;
                } else {
                    ASSERT_TRUE(wy < layout.top ? fy < 0 : fy >= c.frame_h) << wy;
                }
            }
        }
    }
}

namespace {

std::string describe(const screen_rect& r)
{
    return std::to_string(r.width) + " x " + std::to_string(r.height) + " at (" + std::to_string(r.x) + ", " +
           std::to_string(r.y) + ")";
}

bool same(const screen_rect& a, const screen_rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool inside(const screen_rect& inner, const screen_rect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && int64_t{inner.x} + inner.width <= int64_t{outer.x} + outer.width &&
           int64_t{inner.y} + inner.height <= int64_t{outer.y} + outer.height;
}

// A frame like openbox's default theme: a one-pixel border, the title bar
// above and the handle below.
constexpr frame_extents OPENBOX{1, 1, 22, 6};
constexpr frame_extents NO_FRAME{0, 0, 0, 0};

} // namespace

// The usable area is the work area's part on the monitor; a work area that
// is empty or off the monitor is not believed.
TEST(Placement, UsableAreaIsTheWorkAreaOnTheMonitor)
{
    struct area_case {
        const char* what;
        screen_rect monitor, work_area, expected;
    };
    const screen_rect m{0, 0, 1280, 1024};
    const screen_rect right{1280, 0, 1920, 1080};
    const area_case cases[] = {
        {"the whole monitor", m, {0, 0, 1280, 1024}, m},
        {"a top bar and a dock", {0, 0, 1920, 1080}, {0, 32, 1920, 984}, {0, 32, 1920, 984}},
        {"one work area over two monitors", m, {0, 24, 3200, 1056}, {0, 24, 1280, 1000}},
        {"the same on the right monitor", right, {0, 24, 3200, 1056}, {1280, 24, 1920, 1056}},
        {"absurdly large", m, {0, 0, 100000, 100000}, m},
        {"reaching past every edge", m, {-50, -50, 2000, 2000}, m},
        {"off the monitor", m, {5000, 5000, 640, 480}, m},
        {"touching the monitor's edge only", m, {1280, 0, 640, 480}, m},
        {"empty", m, {0, 0, 0, 0}, m},
        {"negative sizes", m, {10, 10, -640, -480}, m},
        {"at the far end of the coordinates", m, {INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX}, m},
        {"a small part on the monitor", m, {1000, 900, 1000, 1000}, {1000, 900, 280, 124}},
    };
    for (const area_case& c : cases) {
        screen_rect got = usable_area(c.monitor, c.work_area);
        EXPECT_TRUE(same(got, c.expected)) << c.what << ": " << describe(got) << ", expected " << describe(c.expected);
    }
}

// The window with its frame fits the usable area at the largest whole
// scale, centred there; the client area is the picture at that scale.
TEST(Placement, FramedWindowFitsTheUsableAreaAtTheLargestScale)
{
    struct place_case {
        const char* what;
        screen_rect monitor, work_area;
        frame_extents frame;
        int16_t picture_h;
        int32_t scale;
        screen_rect outer;
    };
    const place_case cases[] = {
        // 1280 x 960 fits 1280 x 1024 only without a frame.
        {"1280 x 1024, no frame", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, NO_FRAME, 480, 2, {0, 32, 1280, 960}},
        {"1280 x 1024, framed", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, OPENBOX, 480, 1, {319, 258, 642, 508}},
        {"2560 x 1440, framed", {0, 0, 2560, 1440}, {0, 0, 2560, 1440}, OPENBOX, 480, 2, {639, 226, 1282, 988}},
        {"2560 x 1440, no frame", {0, 0, 2560, 1440}, {0, 0, 2560, 1440}, NO_FRAME, 480, 3, {320, 0, 1920, 1440}},
        {"1920 x 1080 with 96 px of panels, framed", {0, 0, 1920, 1080}, {0, 32, 1920, 984}, OPENBOX, 480, 1,
         {639, 270, 642, 508}},
        {"1920 x 1080 with 96 px of panels, no frame", {0, 0, 1920, 1080}, {0, 32, 1920, 984}, NO_FRAME, 480, 2,
         {320, 44, 1280, 960}},
        {"the short screen shown square", {0, 0, 1920, 1080}, {0, 32, 1920, 984}, OPENBOX, 350, 2,
         {319, 160, 1282, 728}},
        {"3840 x 2160, framed", {0, 0, 3840, 2160}, {0, 0, 3840, 2112}, OPENBOX, 480, 4, {639, 82, 2562, 1948}},
        {"the right of two monitors", {1280, 0, 1920, 1200}, {0, 0, 3200, 1200}, OPENBOX, 480, 2,
         {1599, 106, 1282, 988}},
        // Fault values: nothing of the work area is believed, the monitor is used.
        {"a work area of 100000 x 100000", {0, 0, 1280, 1024}, {0, 0, 100000, 100000}, NO_FRAME, 480, 2,
         {0, 32, 1280, 960}},
        {"a work area off the screen", {0, 0, 1280, 1024}, {5000, 5000, 640, 480}, NO_FRAME, 480, 2,
         {0, 32, 1280, 960}},
        {"an empty work area", {0, 0, 1280, 1024}, {0, 0, 0, 0}, NO_FRAME, 480, 2, {0, 32, 1280, 960}},
        // Too small for even scale 1: the title bar stays on the screen.
        {"800 x 480, framed", {0, 0, 800, 480}, {0, 0, 800, 480}, OPENBOX, 480, 1, {79, 0, 642, 508}},
        {"a frame wider than the monitor", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {5000, 5000, 5000, 5000}, 480, 1,
         {0, 0, 10640, 10480}},
        {"negative extents count as none", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {-5, -5, -30, -5}, 480, 2,
         {0, 32, 1280, 960}},
    };
    for (const place_case& c : cases) {
        window_placement got = place_window(c.monitor, c.work_area, c.frame, 640, c.picture_h);
        EXPECT_EQ(got.scale, c.scale) << c.what;
        EXPECT_TRUE(same(got.outer, c.outer)) << c.what << ": " << describe(got.outer) << ", expected "
                                              << describe(c.outer);
        screen_rect client{got.outer.x + std::max(c.frame.left, 0), got.outer.y + std::max(c.frame.top, 0),
                           640 * c.scale, c.picture_h * c.scale};
        EXPECT_TRUE(same(got.client, client)) << c.what << ": client " << describe(got.client);
        // Whenever scale 1 fits, the framed window lies in the usable area
        // and one scale more would not.
        screen_rect area = usable_area(c.monitor, c.work_area);
        int32_t frame_w = std::max(c.frame.left, 0) + std::max(c.frame.right, 0);
        int32_t frame_h = std::max(c.frame.top, 0) + std::max(c.frame.bottom, 0);
        if (640 + frame_w <= area.width && c.picture_h + frame_h <= area.height) {
            EXPECT_TRUE(inside(got.outer, area)) << c.what << ": " << describe(got.outer) << " in " << describe(area);
            EXPECT_TRUE(640 * (c.scale + 1) + frame_w > area.width ||
                        c.picture_h * (c.scale + 1) + frame_h > area.height)
                << c.what << ": scale " << c.scale + 1 << " fits too";
        }
    }
}

TEST(Placement, TheMonitorOpenedOnAndTheMonitorAWindowLiesOn)
{
    const screen_rect screen{0, 0, 3200, 1200};
    const std::vector<screen_rect> two{{0, 0, 1280, 1024}, {1280, 0, 1920, 1200}};
    EXPECT_TRUE(same(opening_monitor(two, screen), two[0]));
    EXPECT_TRUE(same(opening_monitor({{0, 0, 0, 0}, two[1]}, screen), two[1])) << "a monitor with no area";
    EXPECT_TRUE(same(opening_monitor({}, screen), screen)) << "no monitors listed";

    struct holding_case {
        const char* what;
        screen_rect window;
        screen_rect expected;
    };
    const holding_case cases[] = {
        {"wholly on the left", {100, 100, 640, 480}, two[0]},
        {"wholly on the right", {2000, 100, 640, 480}, two[1]},
        {"across the seam, mostly left", {1280 - 400, 100, 640, 480}, two[0]},
        {"across the seam, mostly right", {1280 - 300, 100, 640, 480}, two[1]},
        {"across the seam, evenly", {1280 - 320, 100, 640, 480}, two[0]},
        {"below the left one, off both", {200, 1100, 640, 480}, two[0]},
        {"far to the right, off both", {9000, 0, 640, 480}, two[1]},
    };
    for (const holding_case& c : cases) {
        screen_rect got = monitor_holding(two, screen, c.window);
        EXPECT_TRUE(same(got, c.expected)) << c.what << ": " << describe(got);
    }
    EXPECT_TRUE(same(monitor_holding({}, screen, {100, 100, 640, 480}), screen)) << "no monitors listed";
}
