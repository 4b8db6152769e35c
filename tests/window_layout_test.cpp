// The hosts' shared window layout: the tall rows of the 640 x 350 screen,
// the changed boxes and the pointer carried through them, the whole-number
// scale and the centring.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hosts/common/window_layout.h"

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
