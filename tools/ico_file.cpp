// Packs PNG pictures into one Windows icon file (.ico), each picture an
// entry of its own stored as PNG, which Windows reads from Vista on. The
// icons are the ones the Linux package installs, drawn by minehunt_icon.
// Usage: minehunt_ico OUTPUT.ico PICTURE.png [PICTURE.png ...]
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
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

uint32_t big_endian32(const std::vector<uint8_t>& bytes, size_t at)
{
    return (static_cast<uint32_t>(bytes[at]) << 24) | (static_cast<uint32_t>(bytes[at + 1]) << 16) |
           (static_cast<uint32_t>(bytes[at + 2]) << 8) | bytes[at + 3];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.ico PICTURE.png [PICTURE.png ...]\n", argv[0]);
        return 2;
    }
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<uint32_t> sizes;
    for (int i = 2; i < argc; i++) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The signature, then the IHDR chunk with the width and height.
        static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (bytes.size() < 24 || !std::equal(signature, signature + 8, bytes.begin())) {
            std::fprintf(stderr, "%s: %s is not a PNG file\n", argv[0], argv[i]);
            return 1;
        }
        uint32_t width = big_endian32(bytes, 16), height = big_endian32(bytes, 20);
        if (width != height || width == 0 || width > 256) {
            std::fprintf(stderr, "%s: %s is not square, 1 to 256 pixels\n", argv[0], argv[i]);
            return 1;
        }
        sizes.push_back(width);
        pictures.push_back(std::move(bytes));
    }

    std::vector<uint8_t> out;
    put16(out, 0);                                   // reserved
    put16(out, 1);                                   // an icon, not a cursor
    put16(out, static_cast<uint32_t>(pictures.size()));
    auto offset = static_cast<uint32_t>(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); i++) {
        uint8_t side = sizes[i] == 256 ? 0 : static_cast<uint8_t>(sizes[i]); // 0 stands for 256
        out.push_back(side);
        out.push_back(side);
        out.push_back(0); // no colour count: not a palette icon entry
        out.push_back(0); // reserved
        put16(out, 1);    // planes
        put16(out, 32);   // bits a pixel, as Windows draws it
        put32(out, static_cast<uint32_t>(pictures[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(pictures[i].size());
    }
    for (const std::vector<uint8_t>& picture : pictures) {
        out.insert(out.end(), picture.begin(), picture.end());
    }
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
