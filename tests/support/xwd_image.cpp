// The XWD reader: a header of 25 32-bit fields (xwd writes them most
// significant byte first; the other order is accepted too), the window name,
// the colour map, then the pixel rows.
#include "support/xwd_image.h"

#include <bit>
#include <vector>

namespace {

constexpr uint32_t XWD_FILE_VERSION = 7;
constexpr uint32_t Z_PIXMAP = 2;
constexpr uint32_t LSB_FIRST = 0;
constexpr uint32_t MSB_FIRST = 1;
constexpr uint32_t TRUE_COLOR = 4;
constexpr uint32_t DIRECT_COLOR = 5;
constexpr size_t HEADER_FIELDS = 25;
constexpr size_t COLOUR_ENTRY_BYTES = 12; // pixel, red, green, blue, flags, pad

// Each value is a field's place in the header counted in 32-bit words, so four times it is the
// byte offset: file_version is 1 and sits at byte 4. The order is therefore the file's layout and
// must not change. The last five of the 25 fields have no name here, as nothing reads them.
enum field : size_t {
    header_size, file_version, pixmap_format, pixmap_depth, pixmap_width, pixmap_height, xoffset, byte_order,
    bitmap_unit, bitmap_bit_order, bitmap_pad, bits_per_pixel, bytes_per_line, visual_class, red_mask,
    green_mask, blue_mask, bits_per_rgb, colormap_entries, ncolors,
};

// Building the value byte by byte lets p have any alignment; widening each byte first keeps the
// shift by 24 out of int's sign bit.
uint32_t read32(const unsigned char* p, bool big_endian)
{
    if (big_endian) {
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
    }
    return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[0]};
}

uint16_t read16(const unsigned char* p, bool big_endian)
{
    return static_cast<uint16_t>(big_endian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]));
}

// One colour channel of the visual: where its bits sit in a pixel, and the
// 8-bit intensity of each of its values.
struct channel {
    uint32_t mask = 0;
    int shift = 0;
    std::vector<uint8_t> intensity;

    // Needs a channel that make_channel accepted: the table then has an entry for every value the
    // mask can leave, so no pixel can index past its end.
    uint8_t of(uint32_t pixel) const { return intensity[(pixel & mask) >> shift]; }
};

// Fills c from a mask with a linear ramp from 0 to 255.
bool make_channel(uint32_t mask, channel& c)
{
    if (mask == 0) {
        return false;
    }
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    // Mask 0xFF00 has shift 8, 8 bits and top 0xFF, which is 8 ones in a row. Mask 0xF0F0 also has
    // 8 bits, but its top is 0xF0F, so the gap shows.
    uint32_t top = mask >> c.shift;
    if (top != (uint32_t{1} << bits) - 1 || bits > 16) {
        return false; // the channel's bits must be one run
    }
    c.intensity.resize(static_cast<size_t>(top) + 1);
    for (uint32_t value = 0; value <= top; ++value) {
        // Adding half of top rounds to the nearest: with 5 bits, top is 31 and value 16 gives
        // (4080 + 15) / 31 = 132. With top at most 65535 the product fits 32 bits.
        c.intensity[value] = static_cast<uint8_t>((value * 255 + top / 2) / top);
    }
    return true;
}

} // namespace

// Checks the whole header before touching image, so a failure leaves image as it was and sets only
// why.
bool read_xwd(const std::string& bytes, rgb_image& image, std::string& why)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < HEADER_FIELDS * 4) {
        why = "shorter than an XWD header";
        return false;
    }
    bool big = true;
    // The version doubles as the test of the header's byte order. That order also holds for the
    // colour map, but not for the pixels, which have a field of their own.
    if (read32(data + 4 * file_version, true) != XWD_FILE_VERSION) {
        big = false;
        if (read32(data + 4 * file_version, false) != XWD_FILE_VERSION) {
            why = "not an XWD file of version 7";
            return false;
        }
    }
    uint32_t h[HEADER_FIELDS];
    for (size_t i = 0; i < HEADER_FIELDS; ++i) {
        h[i] = read32(data + 4 * i, big);
    }
    if (h[pixmap_format] != Z_PIXMAP) {
        why = "not a ZPixmap image";
        return false;
    }
    if (h[bits_per_pixel] != 24 && h[bits_per_pixel] != 32) {
        why = "pixels of " + std::to_string(h[bits_per_pixel]) + " bits, not 24 or 32";
        return false;
    }
    if (h[byte_order] != LSB_FIRST && h[byte_order] != MSB_FIRST) {
        why = "unknown byte order";
        return false;
    }
    if (h[visual_class] != TRUE_COLOR && h[visual_class] != DIRECT_COLOR) {
        why = "visual class " + std::to_string(h[visual_class]) + ", not TrueColor or DirectColor";
        return false;
    }
    if (h[xoffset] != 0) {
        why = "rows with a left offset";
        return false;
    }
    channel red, green, blue;
    if (!make_channel(h[red_mask], red) || !make_channel(h[green_mask], green) ||
        !make_channel(h[blue_mask], blue)) {
        why = "colour masks that are empty or not one run of bits";
        return false;
    }
    const size_t width = h[pixmap_width];
    const size_t height = h[pixmap_height];
    const size_t pixel_bytes = h[bits_per_pixel] / 8;
    const size_t row_bytes = h[bytes_per_line];
    // The header's size counts the window name too, so this offset lands just past the name.
    const size_t colours_at = h[header_size];
    const size_t pixels_at = colours_at + size_t{h[ncolors]} * COLOUR_ENTRY_BYTES;
    // The order matters: a row at least as long as its pixels is never 0 bytes, so the division is
    // defined, and pixels_at is known to lie within the file before it is subtracted, so the
    // difference cannot wrap.
    if (h[header_size] < HEADER_FIELDS * 4 || width == 0 || height == 0 || width > 1 << 15 ||
        height > 1 << 15 || row_bytes < width * pixel_bytes || pixels_at > bytes.size() ||
        (bytes.size() - pixels_at) / row_bytes < height) {
        why = "sizes in the header do not fit the file";
        return false;
    }

    // A DirectColor pixel holds an index into the colour map for each
    // channel; xwd stores entry i with the value i in every channel.
    if (h[visual_class] == DIRECT_COLOR) {
        for (size_t i = 0; i < h[ncolors]; ++i) {
            const unsigned char* entry = data + colours_at + i * COLOUR_ENTRY_BYTES;
            uint32_t pixel = read32(entry, big);
            // The map's intensities have 16 bits, of which the high byte is kept: 0xFFFF becomes
            // 0xFF. Values without an entry keep the linear ramp.
            red.intensity[(pixel & red.mask) >> red.shift] = static_cast<uint8_t>(read16(entry + 4, big) >> 8);
            green.intensity[(pixel & green.mask) >> green.shift] = static_cast<uint8_t>(read16(entry + 6, big) >> 8);
            blue.intensity[(pixel & blue.mask) >> blue.shift] = static_cast<uint8_t>(read16(entry + 8, big) >> 8);
        }
    }

    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(width * height);
    const bool pixels_big = h[byte_order] == MSB_FIRST;
    for (size_t y = 0; y < height; ++y) {
        // Each row starts from row_bytes, not from where the last one ended, which skips any
        // padding after the pixels.
        const unsigned char* p = data + pixels_at + y * row_bytes;
        for (size_t x = 0; x < width; ++x, p += pixel_bytes) {
            uint32_t pixel = 0;
            for (size_t b = 0; b < pixel_bytes; ++b) {
                // Takes the most significant byte first: the bytes 33 22 11 (hex), least
                // significant first, are read from index 2 down to 0 and give 0x112233.
                size_t from = pixels_big ? b : pixel_bytes - 1 - b;
                pixel = pixel << 8 | p[from];
            }
            image.pixels[y * width + x] =
                uint32_t{red.of(pixel)} << 16 | uint32_t{green.of(pixel)} << 8 | uint32_t{blue.of(pixel)};
        }
    }
    return true;
}
