// The PNG writer on libpng: checks the image, then hands libpng the header,
// the palette and the rows, packing the indexes to 4 bits when they fit.
#include "png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// libpng reports its errors by jumping back to the setjmp here, so this
// function keeps only plain values of its own between that point and the
// calls that may jump; the caller owns the file, the rows and the palette.
bool write_rows(std::FILE* file, int width, int height, int depth, const png_color* colours, int palette_size,
                png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, palette_size);
    png_write_info(png, info);
    // The rows hold one index a byte; libpng packs them to the header's depth.
    png_set_packing(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool write_png(const std::string& path, const uint8_t* pixels, int width, int height, const uint32_t* palette,
               int palette_size)
{
    if (pixels == nullptr || palette == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    if (palette_size < 1 || palette_size > 256) {
        return false;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; i++) {
        if (pixels[i] >= palette_size) {
            return false;
        }
    }

    std::vector<png_color> colours(static_cast<size_t>(palette_size));
    for (size_t i = 0; i < colours.size(); i++) {
        colours[i].red = static_cast<png_byte>(palette[i] >> 16);
        colours[i].green = static_cast<png_byte>(palette[i] >> 8);
        colours[i].blue = static_cast<png_byte>(palette[i]);
    }
    // libpng reads the rows through non-const pointers but copies each row
    // before packing it, so the caller's pixels are left as they are.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); y++) {
        rows[y] = const_cast<png_bytep>(pixels + y * static_cast<size_t>(width));
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const int depth = palette_size <= 16 ? 4 : 8;
    bool written = write_rows(file, width, height, depth, colours.data(), palette_size, rows.data());
    if (std::fclose(file) != 0) {
        written = false;
    }
    if (!written) {
        std::remove(path.c_str());
    }
    return written;
}
