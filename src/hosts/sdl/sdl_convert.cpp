// The indexed frame to 32-bit pixels, for the whole window area or for the
// part of it a change touched. A frame row is converted once into its first
// destination row; the scale - 1 rows under it are copies of that one. The
// colours are looked up and stored two pixels at a time.
#include "hosts/sdl/sdl_convert.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Two destination pixels in one 8-byte word, the first at the lower address.
uint64_t pixel_pair(uint32_t first, uint32_t second)
{
    if constexpr (std::endian::native == std::endian::little) {
        return first | (static_cast<uint64_t>(second) << 32);
    } else {
        return second | (static_cast<uint64_t>(first) << 32);
    }
}

void store_pair(uint32_t* out, uint64_t pair)
{
    std::memcpy(out, &pair, sizeof pair);
}

// The colours looked up two destination pixels at a time: for scale 1 by a
// pair of frame pixels (their low 4 bits side by side), for larger scales
// by one frame pixel, doubled.
struct colour_tables {
    const uint32_t* single;
    uint64_t pairs[256];
    uint64_t doubled[16];
};

void build_tables(const uint32_t* colours, int scale, colour_tables& tables)
{
    tables.single = colours;
    if (scale == 1) {
        for (int i = 0; i < 256; ++i) {
            tables.pairs[i] = pixel_pair(colours[i & 15], colours[i >> 4]);
        }
    } else {
        for (int i = 0; i < 16; ++i) {
            tables.doubled[i] = pixel_pair(colours[i], colours[i]);
        }
    }
}

// Destination pixels [x0, x1) of one row, all inside the frame's columns.
void convert_span(const uint8_t* source_row, const colour_tables& tables, int scale, int offset_x, uint32_t* out,
                  int x0, int x1)
{
    const uint32_t* colours = tables.single;
    if (scale == 1) {
        const uint8_t* source = source_row + (x0 - offset_x);
        int x = x0;
        for (; x + 2 <= x1; x += 2, source += 2) {
            store_pair(out + x, tables.pairs[(source[0] & 15) | ((source[1] & 15) << 4)]);
        }
        if (x < x1) {
            out[x] = colours[*source & 15];
        }
        return;
    }
    int fx = floor_div(x0 - offset_x, scale);
    int x = x0;
    // A block cut by the span's left end.
    int first_end = std::min(offset_x + (fx + 1) * scale, x1);
    if (x < first_end) {
        std::fill(out + x, out + first_end, colours[source_row[fx] & 15]);
        x = first_end;
        fx++;
    }
    if (scale == 2) {
        for (; x + 2 <= x1; x += 2) {
            store_pair(out + x, tables.doubled[source_row[fx++] & 15]);
        }
    } else {
        // Each block's row as 8-byte pairs, and one pixel more when the
        // scale is odd.
        for (; x + scale <= x1; x += scale) {
            int colour = source_row[fx++] & 15;
            uint64_t pair = tables.doubled[colour];
            int i = 0;
            for (; i + 2 <= scale; i += 2) {
                store_pair(out + x + i, pair);
            }
            if (i < scale) {
                out[x + i] = colours[colour];
            }
        }
    }
    // A block cut by the right end.
    if (x < x1) {
        std::fill(out + x, out + x1, colours[source_row[fx] & 15]);
    }
}

} // namespace

int floor_div(int value, int divisor)
{
    int quotient = value / divisor;
    if (value % divisor != 0 && value < 0) {
        quotient--;
    }
    return quotient;
}

void convert_frame_rect(const indexed_frame& frame, const frame_placement& placement, uint32_t border,
                        const pixel_area& area, area_rect rect)
{
    int x0 = std::max(rect.x0, 0), x1 = std::min(rect.x1, area.width);
    int y0 = std::max(rect.y0, 0), y1 = std::min(rect.y1, area.height);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    int scale = std::max(placement.scale, 1);
    // The destination columns the frame covers, within [x0, x1).
    int inside_x0 = std::clamp(placement.offset_x, x0, x1);
    int inside_x1 = std::clamp(placement.offset_x + frame.width * scale, inside_x0, x1);
    size_t copy_bytes = static_cast<size_t>(x1 - x0) * sizeof(uint32_t);

    colour_tables tables{};
    build_tables(frame.colours, scale, tables);

    const uint32_t* built = nullptr; // the destination row that holds frame row built_for
    int built_for = -1;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(area.pixels + static_cast<size_t>(y) * area.pitch);
        int fy = floor_div(y - placement.offset_y, scale);
        if (fy < 0 || fy >= frame.height) {
            std::fill(row + x0, row + x1, border);
            continue;
        }
        if (fy == built_for) {
            std::memcpy(row + x0, built + x0, copy_bytes);
            continue;
        }
        std::fill(row + x0, row + inside_x0, border);
        const uint8_t* source_row = frame.pixels + static_cast<size_t>(fy) * static_cast<size_t>(frame.width);
        convert_span(source_row, tables, scale, placement.offset_x, row, inside_x0, inside_x1);
        std::fill(row + inside_x1, row + x1, border);
        built = row;
        built_for = fy;
    }
}

void convert_frame(const indexed_frame& frame, const frame_placement& placement, uint32_t border,
                   const pixel_area& area)
{
    convert_frame_rect(frame, placement, border, area, area_rect{0, 0, area.width, area.height});
}

area_rect frame_to_area_rect(const frame_placement& placement, const pixel_area& area, int fx0, int fy0, int fx1,
                             int fy1)
{
    int scale = std::max(placement.scale, 1);
    area_rect rect{placement.offset_x + fx0 * scale, placement.offset_y + fy0 * scale, placement.offset_x + fx1 * scale,
                   placement.offset_y + fy1 * scale};
    rect.x0 = std::clamp(rect.x0, 0, area.width);
    rect.x1 = std::clamp(rect.x1, rect.x0, area.width);
    rect.y0 = std::clamp(rect.y0, 0, area.height);
    rect.y1 = std::clamp(rect.y1, rect.y0, area.height);
    return rect;
}
