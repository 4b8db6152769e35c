// Packs the icon pictures (PNG files) into one Windows icon file (.ico). Each
// picture becomes 32-bit BGRA: a bitmap entry for the small sizes, which
// every Windows draws, and a 32-bit PNG entry for 256 x 256, as Windows
// stores its large icons. The pictures are the ones the Linux package
// installs, drawn by minehunt_icon.
// Usage: minehunt_ico OUTPUT.ico PICTURE.png [PICTURE.png ...]
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xFFFFU);
    put16(out, value >> 16);
}

struct picture {
    uint32_t side = 0;
    std::vector<uint8_t> rgba; // side x side pixels, top row first
};

bool read_picture(const char* path, picture& read)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    if (image.width != image.height || image.width == 0 || image.width > 256) {
        png_image_free(&image);
        return false;
    }
    read.side = image.width;
    read.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, read.rgba.data(), 0, nullptr) != 0;
}

// A bitmap entry: the header, the colours bottom row first as BGRA, and the
// transparency mask of one bit a pixel (unused beside an alpha channel, but
// every reader expects it), rows padded to four bytes.
std::vector<uint8_t> bitmap_entry(const picture& from)
{
    std::vector<uint8_t> out;
    uint32_t side = from.side;
    uint32_t mask_row = ((side + 31) / 32) * 4;
    put32(out, 40);       // header size
    put32(out, side);     // width
    put32(out, side * 2); // height: the colours and the mask together
    put16(out, 1);        // planes
    put16(out, 32);       // bits a pixel
    put32(out, 0);        // no compression
    put32(out, side * side * 4 + mask_row * side);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (uint32_t y = side; y-- > 0;) {
        for (uint32_t x = 0; x < side; x++) {
            const uint8_t* rgba = &from.rgba[(y * side + x) * 4];
            out.insert(out.end(), {rgba[2], rgba[1], rgba[0], rgba[3]});
        }
    }
    for (uint32_t y = side; y-- > 0;) {
        std::vector<uint8_t> row(mask_row, 0);
        for (uint32_t x = 0; x < side; x++) {
            if (from.rgba[(y * side + x) * 4 + 3] == 0) {
                row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80U >> (x % 8)));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool png_entry(const picture& from, std::vector<uint8_t>& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = from.side;
    image.height = from.side;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, from.rgba.data(), 0, nullptr)) {
        return false;
    }
    out.resize(size);
    return png_image_write_to_memory(&image, out.data(), &size, 0, from.rgba.data(), 0, nullptr) != 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.ico PICTURE.png [PICTURE.png ...]\n", argv[0]);
        return 2;
    }
    std::vector<uint32_t> sides;
    std::vector<std::vector<uint8_t>> entries;
    for (int i = 2; i < argc; i++) {
        picture read;
        if (!read_picture(argv[i], read)) {
            std::fprintf(stderr, "%s: %s is not a square PNG picture of 1 to 256 pixels\n", argv[0], argv[i]);
            return 1;
        }
        std::vector<uint8_t> entry;
        if (read.side < 256) {
            entry = bitmap_entry(read);
        } else if (!png_entry(read, entry)) {
            std::fprintf(stderr, "%s: cannot encode %s again\n", argv[0], argv[i]);
            return 1;
        }
        sides.push_back(read.side);
        entries.push_back(std::move(entry));
    }

    std::vector<uint8_t> out;
    put16(out, 0); // reserved
    put16(out, 1); // an icon, not a cursor
    put16(out, static_cast<uint32_t>(entries.size()));
    auto offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (size_t i = 0; i < entries.size(); i++) {
        uint8_t side = sides[i] == 256 ? 0 : static_cast<uint8_t>(sides[i]); // 0 stands for 256
        out.insert(out.end(), {side, side, 0, 0}); // no palette; a reserved byte
        put16(out, 1);                             // planes
        put16(out, 32);                            // bits a pixel
        put32(out, static_cast<uint32_t>(entries[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(entries[i].size());
    }
    for (const std::vector<uint8_t>& entry : entries) {
        out.insert(out.end(), entry.begin(), entry.end());
    }
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
