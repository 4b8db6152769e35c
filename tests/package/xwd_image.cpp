// The xwd reader: the file header's 25 big-endian fields, the window name
// and colour map it skips, then the pixels in the byte order the header
// gives, their colours taken apart with its masks.
#include "xwd_image.h"

#include <bit>

namespace {

// The fixed part is 25 fields of 4 bytes, so 100 bytes must be present before any field is read.
// The last five fields are read but have no name below, as nothing here uses them.
constexpr int HEADER_FIELDS = 25;
constexpr uint32_t XWD_VERSION = 7;
constexpr uint32_t Z_PIXMAP = 2;
constexpr uint32_t TRUE_COLOR = 4;
constexpr uint32_t DIRECT_COLOR = 5;
constexpr size_t COLOUR_ENTRY_BYTES = 12;

// The header fields, in file order.
enum header_field {
    // Each name is an index into the header array, so its place in this list is its place in the
    // file; adding or moving one shifts the rest.
    FIELD_HEADER_SIZE, FIELD_FILE_VERSION, FIELD_PIXMAP_FORMAT, FIELD_PIXMAP_DEPTH, FIELD_PIXMAP_WIDTH,
    FIELD_PIXMAP_HEIGHT, FIELD_XOFFSET, FIELD_BYTE_ORDER, FIELD_BITMAP_UNIT, FIELD_BITMAP_BIT_ORDER,
    FIELD_BITMAP_PAD, FIELD_BITS_PER_PIXEL, FIELD_BYTES_PER_LINE, FIELD_VISUAL_CLASS, FIELD_RED_MASK,
    FIELD_GREEN_MASK, FIELD_BLUE_MASK, FIELD_BITS_PER_RGB, FIELD_COLORMAP_ENTRIES, FIELD_NCOLORS
};

// The caller must make sure that four bytes exist from at onwards; nothing is checked here.
uint32_t big_endian(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; i++) {
        // The cast stops a char of 0x80 or more from being sign-extended and setting the higher
        // bits of value.
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

// One colour component scaled to 8 bits.
uint32_t component(uint32_t pixel, uint32_t mask)
{
    // A zero mask has 32 trailing zeros, and shifting a 32-bit value by 32 is undefined, so it is
    // answered before the shifts.
    if (mask == 0) {
        return 0;
    }
    // With mask 0xFF00, pixel 0x123456 gives 0x34. A five-bit mask such as 0xF800 has a largest
    // value of 31, so 31 becomes 255 and 15 becomes 123.
    uint32_t value = (pixel & mask) >> std::countr_zero(mask);
    uint32_t largest = mask >> std::countr_zero(mask);
    return largest == 255 ? value : value * 255 / largest;
}

} // namespace

bool read_xwd(const std::string& bytes, xwd_image& image, std::string& why)
{
    // Clearing first means that a refused file leaves an empty picture, not the one from an
    // earlier read.
    image = xwd_image{};
    if (bytes.size() < HEADER_FIELDS * 4) {
        why = "shorter than an xwd header (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    uint32_t header[HEADER_FIELDS];
    for (size_t i = 0; i < HEADER_FIELDS; i++) {
        header[i] = big_endian(bytes, i * 4);
    }
    if (header[FIELD_FILE_VERSION] != XWD_VERSION || header[FIELD_PIXMAP_FORMAT] != Z_PIXMAP) {
        why = "not an xwd version 7 ZPixmap";
        return false;
    }
    uint32_t bits = header[FIELD_BITS_PER_PIXEL];
    if ((bits != 24 && bits != 32) ||
        (header[FIELD_VISUAL_CLASS] != TRUE_COLOR && header[FIELD_VISUAL_CLASS] != DIRECT_COLOR)) {
        why = "not true colour at 24 or 32 bits a pixel (" + std::to_string(bits) + " bits, visual class " +
              std::to_string(header[FIELD_VISUAL_CLASS]) + ")";
        return false;
    }
    size_t width = header[FIELD_PIXMAP_WIDTH];
    size_t height = header[FIELD_PIXMAP_HEIGHT];
    size_t line = header[FIELD_BYTES_PER_LINE];
    size_t pixel_bytes = bits / 8;
    // The header size field counts the window name too. A size of 107 with 256 colour entries puts
    // the pixels at 107 + 3072 = 3179.
    size_t start = header[FIELD_HEADER_SIZE] + static_cast<size_t>(header[FIELD_NCOLORS]) * COLOUR_ENTRY_BYTES;
    // The order matters: width and pixel_bytes are above 0, so a line that passes its check cannot
    // be 0 in the division, and start is compared with the file size before it is subtracted from
    // it.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || line < width * pixel_bytes ||
        start > bytes.size() || (bytes.size() - start) / line < height) {
        why = "sizes that do not fit the file";
        return false;
    }
    bool lsb_first = header[FIELD_BYTE_ORDER] == 0;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(width * height);
    for (size_t y = 0; y < height; y++) {
        for (size_t x = 0; x < width; x++) {
            // Rows are line bytes apart, which may be more than the pixels need; the padding is
            // skipped.
            size_t at = start + y * line + x * pixel_bytes;
            uint32_t pixel = 0;
            for (size_t i = 0; i < pixel_bytes; i++) {
                // Either way the most significant byte is taken first: 56 34 12 00, stored least
                // significant first, is read from its end and gives 0x00123456.
                size_t from = lsb_first ? at + pixel_bytes - 1 - i : at + i;
                pixel = pixel << 8 | static_cast<uint8_t>(bytes[from]);
            }
            image.pixels[y * width + x] = component(pixel, header[FIELD_RED_MASK]) << 16 |
                                          component(pixel, header[FIELD_GREEN_MASK]) << 8 |
                                          component(pixel, header[FIELD_BLUE_MASK]);
        }
    }
    return true;
}
