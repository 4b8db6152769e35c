// The window's icon, as task bars and window switchers read it: the
// _NET_WM_ICON property of the game's window, at the sizes the host sets
// (the X11 host several, the SDL host the one SDL takes), each the game's
// raised, mine-marked square: white top and left edges, dark grey bottom
// and right ones, the light grey face, the red mark with its yellow centre;
// and pixel for pixel the picture the packages install at that size.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/png_reading.h"
#include "window_fixture.h"

// After the test framework: Xlib's macros (None, Bool) would rename its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

struct icon_picture {
    int size = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, row by row

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * size + x)]; }
};

// The icons of the window's _NET_WM_ICON, in the order they are listed;
// a malformed list fails the test.
std::vector<icon_picture> icons_of(Display* display, Window window)
{
    Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<icon_picture> icons;
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        data == nullptr) {
        return icons;
    }
    EXPECT_EQ(format, 32);
    EXPECT_EQ(after, 0u);
    const long* values = reinterpret_cast<const long*>(data); // 32-bit items come as longs
    size_t at = 0;
    while (at + 2 <= count) {
        auto width = static_cast<unsigned long>(values[at]);
        auto height = static_cast<unsigned long>(values[at + 1]);
        at += 2;
        if (width != height || width == 0 || width > 1024 || width * height > count - at) {
            ADD_FAILURE() << "an icon of " << width << " x " << height << " with " << count - at << " values left";
            break;
        }
        icon_picture icon;
        icon.size = static_cast<int>(width);
        for (unsigned long i = 0; i < width * height; i++) {
            icon.pixels.push_back(static_cast<uint32_t>(values[at + i]));
        }
        at += width * height;
        icons.push_back(std::move(icon));
    }
    EXPECT_EQ(at, count) << "values left over after the last icon";
    XFree(data);
    return icons;
}

// The icon the packages install at this size, as 0xRRGGBB pixels; empty
// when there is none.
rgb_image packaged_icon(int size)
{
    rgb_image image;
    std::error_code error;
    std::string folder = std::string(MINEHUNT_ICON_FOLDER) + "/" + std::to_string(size) + "x" + std::to_string(size);
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string why;
        if (entry.path().extension() == ".png" && !read_png_file(entry.path().string(), image, why)) {
            ADD_FAILURE() << entry.path() << ": " << why;
        }
    }
    return image;
}

// A point of the 15 x 15 square, at the centre of its pixel, in an icon of
// this size.
int icon_point(int square_pixel, int size)
{
    return (2 * square_pixel + 1) * size / 30;
}

using WindowIcon = window_test;

TEST_F(WindowIcon, IsTheGamesMineMarkedSquareAtEachSize)
{
    if (!plays_on_the_x_server()) {
        GTEST_SKIP() << "the game is not a client of the test's X server";
    }
    ASSERT_NO_FATAL_FAILURE(start({"5", "5", "-1"}));
    std::vector<icon_picture> icons = icons_of(server().connection(), std::stoul(window()));
    std::vector<int> sizes;
    for (const icon_picture& icon : icons) {
        sizes.push_back(icon.size);
    }
    const std::vector<int> expected = plays_the_sdl_host() ? std::vector<int>{32} : std::vector<int>{16, 32, 48, 64};
    EXPECT_EQ(sizes, expected);

    constexpr uint32_t ICON_WHITE = 0xFFFFFFFF, ICON_DARK_GREY = 0xFF555555, ICON_LIGHT_GREY = 0xFFAAAAAA;
    constexpr uint32_t ICON_LIGHT_RED = 0xFFFF5555, ICON_YELLOW = 0xFFFFFF55;
    struct point_case {
        const char* what;
        int x, y; // in the square's 15 x 15 pixels
        uint32_t colour;
    };
    const point_case points[] = {
        {"the top edge", 7, 0, ICON_WHITE},        {"the left edge", 0, 7, ICON_WHITE},
        {"the top left corner", 0, 0, ICON_WHITE}, {"the top right corner", 14, 0, ICON_DARK_GREY},
        {"the right edge", 14, 7, ICON_DARK_GREY},  {"the bottom edge", 7, 14, ICON_DARK_GREY},
        {"the bottom left corner", 0, 14, ICON_DARK_GREY},
        {"the face", 2, 2, ICON_LIGHT_GREY},        {"the face", 12, 12, ICON_LIGHT_GREY},
        {"the mark's top", 7, 4, ICON_LIGHT_RED},   {"the mark's left", 4, 7, ICON_LIGHT_RED},
        {"the mark's right", 10, 7, ICON_LIGHT_RED}, {"the mark's bottom", 7, 10, ICON_LIGHT_RED},
        {"the mark's centre", 7, 7, ICON_YELLOW},
    };
    for (const icon_picture& icon : icons) {
        for (const point_case& p : points) {
            int x = icon_point(p.x, icon.size), y = icon_point(p.y, icon.size);
            EXPECT_EQ(icon.at(x, y), p.colour) << std::hex << "at " << icon.size << " x " << icon.size << ", "
                                               << p.what << " (" << std::dec << x << ", " << y << ")";
        }
        rgb_image packaged = packaged_icon(icon.size);
        ASSERT_EQ(packaged.width, icon.size) << "no packaged icon of " << icon.size << " x " << icon.size;
        int differing = 0;
        for (int y = 0; y < icon.size; y++) {
            for (int x = 0; x < icon.size; x++) {
                differing += icon.at(x, y) != (0xFF000000u | packaged.at(x, y)) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << "pixels unlike the packaged icon at " << icon.size << " x " << icon.size;
    }
}

} // namespace
