// Checks on the tools' PNG writer: every picture it writes is read back with
// libpng's reader and must be a palette PNG of the same size, palette and
// pixel indexes; images that cannot be PNGs and files that cannot be opened
// are refused with nothing left behind.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "png_writer.h"

namespace {

// The game's 16 colours, and a 256-colour palette that differs in every entry.
const uint32_t palette16[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

std::vector<uint32_t> make_palette256()
{
    std::vector<uint32_t> colours(256);
    for (uint32_t i = 0; i < 256; i++) {
        colours[i] = (i << 16) | ((255 - i) << 8) | ((i * 7) & 0xFF);
    }
    return colours;
}

struct image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Every index of the palette appears, in no repeating order along a row.
image pattern(int width, int height, int colours)
{
    image im{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            im.pixels[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>((x * 7 + y * 3 + x * y) % colours);
        }
    }
    return im;
}

image noise(int width, int height, int colours)
{
    std::mt19937 generator(12345);
    image im{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height))};
    for (uint8_t& p : im.pixels) {
        p = static_cast<uint8_t>(generator() % static_cast<unsigned>(colours));
    }
    return im;
}

struct decoded {
    bool read = false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour_type = 0;
    int interlace = 0;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> pixels; // one index a byte, unpacked
    std::vector<png_bytep> rows; // where libpng writes each row of pixels
};

// Reads a PNG with libpng; the result stays unread when libpng rejects the
// file. The decoded record is the caller's, so nothing of this frame's own
// needs cleaning up when libpng jumps back here.
void read_png(std::FILE* file, decoded& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    int compression = 0, filter = 0;
    png_get_IHDR(png, info, &out.width, &out.height, &out.depth, &out.colour_type, &out.interlace, &compression,
                 &filter);
    png_colorp colours = nullptr;
    int colour_count = 0;
    if (png_get_PLTE(png, info, &colours, &colour_count) == PNG_INFO_PLTE) {
        for (int i = 0; i < colour_count; i++) {
            out.palette.push_back((uint32_t{colours[i].red} << 16) | (uint32_t{colours[i].green} << 8) |
                                  colours[i].blue);
        }
    }
    png_set_packing(png); // 4-bit indexes come out one a byte
    png_read_update_info(png, info);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    out.rows.resize(out.height);
    for (png_uint_32 y = 0; y < out.height; y++) {
        out.rows[y] = out.pixels.data() + static_cast<size_t>(y) * out.width;
    }
    png_read_image(png, out.rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out.read = true;
}

decoded read_file(const std::string& path)
{
    decoded d;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
        read_png(file, d);
        std::fclose(file);
    }
    return d;
}

long file_size(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return -1;
    }
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fclose(file);
    return size;
}

std::string temp_path(const char* name)
{
    return ::testing::TempDir() + "png_writer_test_" + name + ".png";
}

TEST(PngWriter, ReadsBackAsTheSamePaletteAndPixels)
{
    const std::vector<uint32_t> palette256 = make_palette256();
    struct Case {
        const char* name;
        image im;
        const uint32_t* palette;
        int colours;
        int depth;
    };
    const Case cases[] = {
        {"1x1", pattern(1, 1, 16), palette16, 16, 4},
        {"17x5 16 colours", pattern(17, 5, 16), palette16, 16, 4},
        {"3x2 2 colours", pattern(3, 2, 2), palette16 + 14, 2, 4},
        {"17x5 256 colours", pattern(17, 5, 256), palette256.data(), 256, 8},
        {"640x480 noise 16 colours", noise(640, 480, 16), palette16, 16, 4},
        {"33x480 noise 256 colours", noise(33, 480, 256), palette256.data(), 256, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp_path("case");
        ASSERT_TRUE(write_png(path, c.im.pixels.data(), c.im.width, c.im.height, c.palette, c.colours));
        const decoded d = read_file(path);
        std::remove(path.c_str());
        ASSERT_TRUE(d.read) << "libpng could not read the file back";
        EXPECT_EQ(d.width, static_cast<png_uint_32>(c.im.width));
        EXPECT_EQ(d.height, static_cast<png_uint_32>(c.im.height));
        EXPECT_EQ(d.colour_type, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(d.depth, c.depth);
        EXPECT_EQ(d.interlace, PNG_INTERLACE_NONE);
        EXPECT_EQ(d.palette, std::vector<uint32_t>(c.palette, c.palette + c.colours));
        EXPECT_EQ(d.pixels, c.im.pixels);
    }
}

// A frame of large flat areas, as the game's are, stays small on disk.
TEST(PngWriter, FlatFrameIsSmall)
{
    image frame{640, 480, std::vector<uint8_t>(640 * 480, 7)};
    for (size_t i = 0; i < frame.pixels.size(); i += 97) {
        frame.pixels[i] = 15;
    }
    const std::string path = temp_path("flat");
    ASSERT_TRUE(write_png(path, frame.pixels.data(), 640, 480, palette16, 16));
    EXPECT_LT(file_size(path), 20000);
    EXPECT_EQ(read_file(path).pixels, frame.pixels);
    std::remove(path.c_str());
}

TEST(PngWriter, RefusesWhatCannotBeWritten)
{
    const uint8_t pixels[4] = {0, 1, 2, 3};
    const std::string path = temp_path("refused");
    struct Case {
        const char* name;
        std::string path;
        const uint8_t* pixels;
        int width, height;
        const uint32_t* palette;
        int palette_size;
    };
    const Case cases[] = {
        {"zero width", path, pixels, 0, 1, palette16, 16},
        {"negative height", path, pixels, 2, -2, palette16, 16},
        {"no palette colours", path, pixels, 2, 2, palette16, 0},
        {"more than 256 colours", path, pixels, 2, 2, palette16, 257},
        {"index past the palette", path, pixels, 2, 2, palette16, 3},
        {"no pixels", path, nullptr, 2, 2, palette16, 16},
        {"no palette", path, pixels, 2, 2, nullptr, 16},
        {"folder that does not exist", "/nonexistent-directory/frame.png", pixels, 2, 2, palette16, 16},
    };
    for (const Case& c : cases) {
        std::remove(c.path.c_str());
        EXPECT_FALSE(write_png(c.path, c.pixels, c.width, c.height, c.palette, c.palette_size)) << c.name;
        EXPECT_EQ(file_size(c.path), -1) << c.name << ": a file was left behind";
    }
    // The smallest change makes the same image acceptable.
    EXPECT_TRUE(write_png(path, pixels, 2, 2, palette16, 4));
    EXPECT_EQ(read_file(path).pixels, std::vector<uint8_t>(pixels, pixels + 4));
    std::remove(path.c_str());
}

} // namespace
