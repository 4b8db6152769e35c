// Reading a PNG into the screen reader's image.
#include "support/png_reading.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Decodes a PNG to packed 8-bit RGB and joins each three bytes into one 0xRRGGBB pixel; the file
// variant only opens and closes around it. The image is changed only once decoding has succeeded,
// so on failure it keeps its old contents.
bool read_png(std::FILE* in, rgb_image& image, std::string& why)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_stdio(&png, in) == 0) {
        why = png.message;
        return false;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
    // libpng frees its own state here whether or not the read succeeds.
    if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
        why = png.message;
        return false;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] =
            static_cast<uint32_t>(bytes[3 * i]) << 16 | static_cast<uint32_t>(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    }
    return true;
}

bool read_png_file(const std::string& path, rgb_image& image, std::string& why)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        why = "cannot open " + path;
        return false;
    }
    bool read = read_png(in, image, why);
    std::fclose(in);
    return read;
}
