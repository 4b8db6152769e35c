// The PNG writer: packs the palette indexes into rows, compresses them with
// deflate (fixed Huffman codes, greedy LZ77 matches from a hash chain over a
// 32 KiB window, stored blocks when that would be smaller) and wraps the
// result in a zlib stream and the PNG chunks.
#include "hosts/scripted/png.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>

namespace {

// ---- Checksums -----------------------------------------------------------

constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> crc_table = make_crc_table();

// The CRC-32 every PNG chunk ends with (reflected, polynomial 0xEDB88320).
uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = crc_table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The Adler-32 that ends a zlib stream. 5552 bytes is the most that can be
// summed before the 32-bit sums could overflow, so the modulo waits that long.
uint32_t adler32(const std::vector<uint8_t>& data) {
    constexpr uint32_t modulus = 65521;
    uint32_t a = 1;
    uint32_t b = 0;
    size_t i = 0;
    while (i < data.size()) {
        const size_t end = std::min(data.size(), i + 5552);
        for (; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= modulus;
        b %= modulus;
    }
    return (b << 16) | a;
}

// ---- Deflate ---------------------------------------------------------------

// Deflate packs bits from the least significant end of each byte.
class bit_writer {
public:
    explicit bit_writer(std::vector<uint8_t>& out) : out_(out) {}

    void bits(uint32_t value, int count) {
        buffer_ |= value << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(static_cast<uint8_t>(buffer_));
            buffer_ >>= 8;
            used_ -= 8;
        }
    }

    // Huffman codes go out most significant bit first, so they are reversed.
    void code(uint32_t value, int length) {
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= ((value >> i) & 1) << (length - 1 - i);
        bits(reversed, length);
    }

    void flush() {
        if (used_ > 0) out_.push_back(static_cast<uint8_t>(buffer_));
        buffer_ = 0;
        used_ = 0;
    }

private:
    std::vector<uint8_t>& out_;
    uint32_t buffer_ = 0;
    int used_ = 0;
};

// The fixed literal/length code: symbols 0-143 take 8 bits, 144-255 9 bits,
// 256-279 7 bits and 280-287 8 bits.
void put_symbol(bit_writer& out, int symbol) {
    if (symbol < 144) out.code(0x30 + symbol, 8);
    else if (symbol < 256) out.code(0x190 + (symbol - 144), 9);
    else if (symbol < 280) out.code(symbol - 256, 7);
    else out.code(0xC0 + (symbol - 280), 8);
}

constexpr int length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int distance_base[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                   33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                   1025, 1537, 2049, 3073, 4097, 6145,  8193,  12289, 16385, 24577};
constexpr int distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void put_match(bit_writer& out, int length, int distance) {
    int l = 28;
    while (length_base[l] > length) --l;
    put_symbol(out, 257 + l);
    out.bits(static_cast<uint32_t>(length - length_base[l]), length_extra[l]);

    int d = 29;
    while (distance_base[d] > distance) --d;
    out.code(static_cast<uint32_t>(d), 5); // the fixed distance code: 5 bits each
    out.bits(static_cast<uint32_t>(distance - distance_base[d]), distance_extra[d]);
}

constexpr int min_match = 3;
constexpr int max_match = 258;
constexpr int window_size = 32768;
constexpr int hash_bits = 15;
constexpr int max_chain = 64; // candidates tried per position: bounds the time on noisy input

int hash3(const uint8_t* p) {
    return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & ((1 << hash_bits) - 1);
}

// One final block with the fixed codes. Each position is looked up in a hash
// of its next three bytes; the chain links earlier positions with the same
// hash, newest first, and the longest match within the window is taken.
std::vector<uint8_t> deflate_fixed(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> result;
    bit_writer out(result);
    out.bits(1, 1); // last block
    out.bits(1, 2); // fixed Huffman codes

    const int size = static_cast<int>(data.size());
    std::vector<int> head(size_t{1} << hash_bits, -1);
    std::vector<int> prev(window_size, -1);
    auto insert = [&](int pos) {
        if (pos + min_match > size) return;
        const int h = hash3(&data[pos]);
        prev[pos % window_size] = head[h];
        head[h] = pos;
    };

    int pos = 0;
    while (pos < size) {
        int best_length = 0;
        int best_distance = 0;
        if (pos + min_match <= size) {
            const int longest = std::min(max_match, size - pos);
            int candidate = head[hash3(&data[pos])];
            for (int tries = 0; candidate >= 0 && pos - candidate <= window_size && tries < max_chain;
                 ++tries) {
                int length = 0;
                while (length < longest && data[candidate + length] == data[pos + length]) ++length;
                if (length > best_length) {
                    best_length = length;
                    best_distance = pos - candidate;
                    if (length == longest) break;
                }
                candidate = prev[candidate % window_size];
            }
        }

        if (best_length >= min_match) {
            put_match(out, best_length, best_distance);
            for (int i = 0; i < best_length; ++i) insert(pos + i);
            pos += best_length;
        } else {
            put_symbol(out, data[pos]);
            insert(pos);
            ++pos;
        }
    }
    put_symbol(out, 256); // end of block
    out.flush();
    return result;
}

// The data as it is, in stored blocks of up to 65535 bytes: for input the
// fixed codes would only make longer.
std::vector<uint8_t> deflate_stored(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> result;
    size_t pos = 0;
    do {
        const size_t length = std::min<size_t>(65535, data.size() - pos);
        const bool last = pos + length == data.size();
        result.push_back(last ? 1 : 0); // block header, padded to the byte
        result.push_back(static_cast<uint8_t>(length));
        result.push_back(static_cast<uint8_t>(length >> 8));
        result.push_back(static_cast<uint8_t>(~length));
        result.push_back(static_cast<uint8_t>(~length >> 8));
        result.insert(result.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
                      data.begin() + static_cast<std::ptrdiff_t>(pos + length));
        pos += length;
    } while (pos < data.size());
    return result;
}

// A zlib stream: header (deflate, 32 KiB window), the deflate data, Adler-32.
std::vector<uint8_t> zlib_compress(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> body = deflate_fixed(data);
    const size_t stored_size = data.size() + 5 * (data.size() / 65535 + 1);
    if (body.size() > stored_size) body = deflate_stored(data);

    const uint8_t cmf = 0x78;
    const uint8_t flg = static_cast<uint8_t>(31 - (cmf * 256) % 31); // header must be a multiple of 31
    std::vector<uint8_t> stream = {cmf, flg};
    stream.insert(stream.end(), body.begin(), body.end());
    const uint32_t check = adler32(data);
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<uint8_t>(check >> shift));
    return stream;
}

// ---- PNG -------------------------------------------------------------------

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Length, type, data, and a CRC over the type and data.
void put_chunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
    put_u32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    put_u32(out, crc32(&out[start], size + 4));
}

constexpr size_t idat_size = 8192; // compressed bytes per IDAT chunk

} // namespace

std::vector<uint8_t> encode_png(const uint8_t* pixels, int width, int height,
                                const uint32_t* palette, int palette_size) {
    if (pixels == nullptr || palette == nullptr || width <= 0 || height <= 0) return {};
    if (palette_size < 1 || palette_size > 256) return {};
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i)
        if (pixels[i] >= palette_size) return {};

    // Each row: filter type 0 (none), then the indexes, two to a byte (first
    // pixel in the high nibble) when they fit in 4 bits.
    const int depth = palette_size <= 16 ? 4 : 8;
    const size_t row_bytes = depth == 4 ? (static_cast<size_t>(width) + 1) / 2 : static_cast<size_t>(width);
    std::vector<uint8_t> raw;
    raw.reserve((row_bytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        raw.push_back(0);
        if (depth == 8) {
            raw.insert(raw.end(), row, row + width);
        } else {
            for (int x = 0; x < width; x += 2) {
                const uint8_t right = x + 1 < width ? row[x + 1] : 0;
                raw.push_back(static_cast<uint8_t>((row[x] << 4) | right));
            }
        }
    }

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    put_u32(header, static_cast<uint32_t>(width));
    put_u32(header, static_cast<uint32_t>(height));
    header.push_back(static_cast<uint8_t>(depth));
    header.push_back(3); // colour type: palette
    header.push_back(0); // compression: deflate
    header.push_back(0); // filter method: adaptive (every row uses type 0)
    header.push_back(0); // no interlace
    put_chunk(png, "IHDR", header.data(), header.size());

    std::vector<uint8_t> colours;
    for (int i = 0; i < palette_size; ++i) {
        colours.push_back(static_cast<uint8_t>(palette[i] >> 16));
        colours.push_back(static_cast<uint8_t>(palette[i] >> 8));
        colours.push_back(static_cast<uint8_t>(palette[i]));
    }
    put_chunk(png, "PLTE", colours.data(), colours.size());

    const std::vector<uint8_t> stream = zlib_compress(raw);
    for (size_t pos = 0; pos < stream.size(); pos += idat_size)
        put_chunk(png, "IDAT", &stream[pos], std::min(idat_size, stream.size() - pos));

    put_chunk(png, "IEND", nullptr, 0);
    return png;
}

bool write_png(const std::string& path, const uint8_t* pixels, int width, int height,
               const uint32_t* palette, int palette_size) {
    const std::vector<uint8_t> png = encode_png(pixels, width, height, palette, palette_size);
    if (png.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    file.close();
    return static_cast<bool>(file);
}
