// Checks on the PNG writer: every picture it makes is read back here with
// zlib (an independent inflate and CRC-32) and must give the same palette and
// pixels; a game-like frame must stay small, noise must not grow much, and
// images that cannot be PNGs are refused.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "hosts/scripted/png.h"

namespace {

// A 16-colour palette, and a 256-colour one that differs in every entry.
const uint32_t palette16[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Red rises while green falls, so no two entries are equal and a swapped or shifted entry shows
// up. Entry 40 is 0x28D718: red 40, green 215, and blue 280 cut to its low byte, 24.
std::vector<uint32_t> make_palette256() {
    std::vector<uint32_t> colours(256);
    for (uint32_t i = 0; i < 256; ++i) colours[i] = (i << 16) | ((255 - i) << 8) | ((i * 7) & 0xFF);
    return colours;
}

// One byte a pixel, a palette index whatever the number of colours, row by row: pixel (x, y) is at
// y * width + x. This is the layout handed to encode_png.
struct image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// The x * y term makes the step along a row depend on the row, so mixed-up rows or columns are
// noticed. In the 17x5 picture of 16 colours the last pixel is (112 + 12 + 64) % 16 = 12.
image pattern(int width, int height, int colours) {
    image im{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) im.pixels[y * width + x] = static_cast<uint8_t>((x * 7 + y * 3 + x * y) % colours);
    return im;
}

image noise(int width, int height, int colours) {
    // The seed is fixed and the standard defines this generator's output, so each run tests the
    // same noise and the size limits cannot pass or fail by chance.
    std::mt19937 generator(12345);
    image im{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
    for (uint8_t& p : im.pixels) p = static_cast<uint8_t>(generator() % static_cast<unsigned>(colours));
    return im;
}

// The rectangle is not clipped, so callers must keep it inside the image. Later fills cover
// earlier ones.
void fill(image& im, int x0, int y0, int w, int h, uint8_t colour) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) im.pixels[y * im.width + x] = colour;
}

// A frame like the game's: grey screen, a title bar, a board of 15-pixel
// squares with light top-left and dark bottom-right edges, some squares
// opened and marked, a status line.
image game_frame() {
    image im{640, 480, std::vector<uint8_t>(640 * 480, 7)};
    fill(im, 0, 0, 640, 14, 1);
    fill(im, 4, 4, 120, 6, 15);
    const int left = 95, top = 80, columns = 30, rows = 16;
    // The surround reaches 3 pixels past the board on each side: the board covers columns 95 to
    // 544 and rows 80 to 319, the surround 92 to 547 and 77 to 322.
    fill(im, left - 3, top - 3, columns * 15 + 6, rows * 15 + 6, 8);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int x = left + column * 15, y = top + row * 15;
            // A fixed rule in place of a random choice: row 0, column 0 gives 0 and is opened;
            // column 1 gives 3 and stays raised.
            const bool opened = (row * 5 + column * 3) % 7 < 3;
            fill(im, x, y, 15, 15, 7);
            if (opened) {
                fill(im, x, y, 15, 1, 8);
                fill(im, x, y, 1, 15, 8);
                if ((row + column) % 4 == 0) fill(im, x + 6, y + 3, 3, 9, static_cast<uint8_t>(1 + (row + column) % 5));
            } else {
                fill(im, x, y, 15, 2, 15);
                fill(im, x, y, 2, 15, 15);
                // Drawn after the light edges, so the dark ones take the two corners where they
                // meet.
                fill(im, x, y + 13, 15, 2, 8);
                fill(im, x + 13, y, 2, 15, 8);
                if ((row * column) % 11 == 5) fill(im, x + 5, y + 4, 5, 5, 12);
            }
        }
    }
    fill(im, 0, 460, 640, 20, 8);
    for (int i = 0; i < 20; ++i) fill(im, 10 + i * 12, 466, 8, 8, 15);
    return im;
}

// Reads four bytes from at without a check; decode compares sizes before it calls this. Widening
// to uint32_t before the shift keeps a top byte of 0x80 or more out of the sign bit of an int.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// What decode found, in the form the tests hold their input: colours as 0xRRGGBB and one index a
// byte even when the file packs two, so both vectors can be compared directly.
struct decoded {
    int width = 0;
    int height = 0;
    int depth = 0;
    int idat_chunks = 0;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> pixels;
};

// Reads an indexed PNG the way a viewer would, failing the test on anything
// out of place: signature, chunk order, every chunk's CRC, the header fields,
// the zlib stream (inflate checks the Adler-32) and its exact length.
void decode(const std::vector<uint8_t>& png, decoded& out) {
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(png.size(), 8u);
    ASSERT_TRUE(std::equal(signature, signature + 8, png.begin()));

    std::vector<std::string> order;
    std::vector<uint8_t> header, plte, idat;
    size_t at = 8;
    while (at < png.size()) {
        // A chunk is 12 bytes besides its data: length, type and CRC. This is checked before the
        // length is read, and the length is checked before the data is touched.
        ASSERT_LE(at + 12, png.size());
        const uint32_t length = be32(png, at);
        ASSERT_LE(at + 12 + length, png.size());
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        const uint8_t* data = &png[at + 8];
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the 4 added to length.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &png[at + 4], length + 4);
        EXPECT_EQ(be32(png, at + 8 + length), crc) << type << " chunk CRC";
        if (type == "IHDR") header.assign(data, data + length);
        if (type == "PLTE") plte.assign(data, data + length);
        if (type == "IDAT") {
            idat.insert(idat.end(), data, data + length);
            ++out.idat_chunks;
        }
        if (type == "IEND") {
            EXPECT_EQ(length, 0u);
        }
        // Neighbouring chunks of one type count once, so a stream split over several IDATs still
        // matches the order below, while an IDAT after some other chunk would not.
        if (order.empty() || order.back() != type) order.push_back(type);
        at += 12 + length;
    }
    ASSERT_EQ(order, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));

    ASSERT_EQ(header.size(), 13u);
    out.width = static_cast<int>(be32(header, 0));
    out.height = static_cast<int>(be32(header, 4));
    out.depth = header[8];
    EXPECT_EQ(header[9], 3) << "colour type";
    EXPECT_EQ(header[10], 0) << "compression";
    EXPECT_EQ(header[11], 0) << "filter method";
    EXPECT_EQ(header[12], 0) << "interlace";
    ASSERT_TRUE(out.depth == 4 || out.depth == 8);

    ASSERT_EQ(plte.size() % 3, 0u);
    for (size_t i = 0; i < plte.size(); i += 3)
        out.palette.push_back((uint32_t{plte[i]} << 16) | (uint32_t{plte[i + 1]} << 8) | plte[i + 2]);

    // At 4 bits two pixels share a byte and an odd last pixel takes a whole one: width 17 needs 9
    // bytes. With the filter byte, 17x5 comes to 10 * 5 = 50 bytes.
    const size_t row_bytes = out.depth == 4 ? (out.width + 1) / 2 : out.width;
    const size_t expected = (row_bytes + 1) * out.height;
    std::vector<uint8_t> raw(expected + 1); // one spare byte catches extra data
    z_stream z{};
    // The braces above zero the stream, which inflateInit needs: null allocator fields select
    // zlib's own, and there is no input yet.
    ASSERT_EQ(inflateInit(&z), Z_OK);
    z.next_in = idat.data();
    z.avail_in = static_cast<uInt>(idat.size());
    z.next_out = raw.data();
    z.avail_out = static_cast<uInt>(raw.size());
    const int status = inflate(&z, Z_FINISH);
    // Both counts are taken and the stream is released before the assertions, since a failing
    // ASSERT returns at once and would leak zlib's state.
    const size_t produced = raw.size() - z.avail_out;
    const uInt left_over = z.avail_in;
    inflateEnd(&z);
    ASSERT_EQ(status, Z_STREAM_END) << (z.msg ? z.msg : "");
    ASSERT_EQ(produced, expected);
    ASSERT_EQ(left_over, 0u) << "bytes after the zlib stream";

    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = &raw[y * (row_bytes + 1)];
        // Type 0 means the row is stored unfiltered, so the bytes after it are the pixels
        // themselves and need no undoing.
        ASSERT_EQ(row[0], 0) << "filter type of row " << y;
        for (int x = 0; x < out.width; ++x) {
            const uint8_t byte = out.depth == 8 ? row[1 + x] : row[1 + x / 2];
            // The left pixel is in the high half: byte 0x3A gives 3, then 10. The unused half at
            // the end of an odd row is never looked at.
            out.pixels.push_back(out.depth == 8 ? byte : (x % 2 == 0 ? byte >> 4 : byte & 0x0F));
        }
    }
}

TEST(Png, DecodesToTheSamePaletteAndPixels) {
    const std::vector<uint32_t> palette256 = make_palette256();
    struct Case {
        const char* name;
        image im;
        int colours;
    };
    // The odd widths 1, 3 and 17 leave a half-filled byte at the end of each 4-bit row.
    const Case cases[] = {
        {"1x1", pattern(1, 1, 16), 16},
        {"17x5, 16 colours", pattern(17, 5, 16), 16},
        {"17x5, 256 colours", pattern(17, 5, 256), 256},
        {"3x2, 2 colours", pattern(3, 2, 2), 2},
        {"640x480 game frame", game_frame(), 16},
        {"640x480 noise, 16 colours", noise(640, 480, 16), 16},
        {"640x480 noise, 256 colours", noise(640, 480, 256), 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two-colour case takes the last two entries of palette16, so a writer that used a
        // fixed palette would be caught.
        const uint32_t* colours = c.colours == 16 ? palette16 : c.colours == 2 ? palette16 + 14 : palette256.data();
        const std::vector<uint8_t> png = encode_png(c.im.pixels.data(), c.im.width, c.im.height, colours, c.colours);
        decoded d;
        decode(png, d);
        // An ASSERT inside decode leaves only decode, so the test has to stop itself before
        // comparing a half-filled result.
        if (HasFatalFailure()) return;
        EXPECT_EQ(d.width, c.im.width);
        EXPECT_EQ(d.height, c.im.height);
        EXPECT_EQ(d.depth, c.colours <= 16 ? 4 : 8);
        EXPECT_EQ(d.palette, std::vector<uint32_t>(colours, colours + c.colours));
        EXPECT_EQ(d.pixels, c.im.pixels);
    }
}

TEST(Png, GameFrameIsSmallAndNoiseBarelyGrows) {
    const image frame = game_frame();
    // Unpacked, the frame is 480 * 321 = 154080 bytes, so the limit asks for less than about an
    // eighth of that.
    const std::vector<uint8_t> small = encode_png(frame.pixels.data(), 640, 480, palette16, 16);
    EXPECT_LT(small.size(), 20000u);
    decoded d;
    decode(small, d);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(d.pixels, frame.pixels);

    // Random 4-bit pixels cannot be compressed; raw they are 480 rows of a
    // filter byte and 320 bytes. Allow the chunks, the zlib framing and the
    // stored-block headers on top of that.
    const image random = noise(640, 480, 16);
    const std::vector<uint8_t> big = encode_png(random.pixels.data(), 640, 480, palette16, 16);
    const size_t raw = 480 * 321;
    // The limit is 154080 + 770 + 200 = 155050 bytes, about 0.6% over the raw size.
    EXPECT_LE(big.size(), raw + raw / 200 + 200);
    decoded n;
    decode(big, n);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(n.pixels, random.pixels);
    EXPECT_GT(n.idat_chunks, 1) << "large streams are split over several IDAT chunks";
}

TEST(Png, RefusesImagesThatCannotBePngs) {
    const uint8_t pixels[4] = {0, 1, 2, 3};
    struct Case {
        const char* name;
        const uint8_t* pixels;
        int width, height;
        const uint32_t* palette;
        int palette_size;
    };
    // The pixels use indices 0 to 3, so a palette of 3 is one too short. The 257 case passes an
    // array of only 16 colours, so the size has to be refused before the palette is read.
    const Case cases[] = {
        {"zero width", pixels, 0, 1, palette16, 16},
        {"negative height", pixels, 2, -2, palette16, 16},
        {"no palette colours", pixels, 2, 2, palette16, 0},
        {"more than 256 colours", pixels, 2, 2, palette16, 257},
        {"index past the palette", pixels, 2, 2, palette16, 3},
        {"no pixels", nullptr, 2, 2, palette16, 16},
        {"no palette", pixels, 2, 2, nullptr, 16},
    };
    for (const Case& c : cases) {
        // encode_png reports a refusal as an empty vector and write_png as false; both must refuse
        // the same images.
        EXPECT_TRUE(encode_png(c.pixels, c.width, c.height, c.palette, c.palette_size).empty()) << c.name;
        EXPECT_FALSE(write_png(::testing::TempDir() + "png_test_refused.png", c.pixels, c.width, c.height,
                               c.palette, c.palette_size))
            << c.name;
    }
    // The smallest change makes the same image acceptable.
    EXPECT_FALSE(encode_png(pixels, 2, 2, palette16, 4).empty());
}

TEST(Png, WritesTheEncodedBytesToAFile) {
    const image frame = game_frame();
    const std::string path = ::testing::TempDir() + "png_test_frame.png";
    ASSERT_TRUE(write_png(path, frame.pixels.data(), 640, 480, palette16, 16));
    std::ifstream file(path, std::ios::binary);
    // Binary mode keeps line-end bytes from being translated on platforms that do so, and the
    // iterators read every byte, white space included.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, encode_png(frame.pixels.data(), 640, 480, palette16, 16));
    std::remove(path.c_str());

    // The picture is the one just accepted, so false here must come from the folder that does not
    // exist, not from the encoding.
    EXPECT_FALSE(write_png("/nonexistent-directory/frame.png", frame.pixels.data(), 640, 480, palette16, 16));
}

} // namespace
