// Turning the game's indexed frame into the window's 32-bit pixels: each
// frame pixel becomes a scale x scale block of its mapped colour, the frame
// placed at an offset inside a larger area whose rest is border colour. Kept
// free of SDL so the benchmarks can run it on plain memory.
#pragma once

#include <cstddef>
#include <cstdint>

// Where the frame lies in the destination area: each frame pixel a
// scale x scale block, the frame's top left corner at (offset_x, offset_y),
// which may be negative when the area is smaller than the frame.
struct frame_placement {
    int scale;
    int offset_x;
    int offset_y;
};

// The indexed frame: width x height palette indexes, 16 colours already
// mapped to the destination's pixel format.
struct indexed_frame {
    const uint8_t* pixels;
    int width;
    int height;
    const uint32_t* colours; // 16 entries
};

// The destination: 4-byte pixels, pitch bytes from one row to the next.
struct pixel_area {
    uint8_t* pixels;
    size_t pitch;
    int width;
    int height;
};

// A rectangle of destination pixels, x0 and y0 included, x1 and y1 not.
struct area_rect {
    int x0, y0, x1, y1;
};

// Division rounding towards minus infinity: window positions left of or
// above the frame map to negative frame pixels.
int floor_div(int value, int divisor);

// Writes every destination pixel inside rect (clipped to the area): the
// colour of the frame pixel over it, or border outside the frame.
void convert_frame_rect(const indexed_frame& frame, const frame_placement& placement, uint32_t border,
                        const pixel_area& area, area_rect rect);

// The whole area.
void convert_frame(const indexed_frame& frame, const frame_placement& placement, uint32_t border,
                   const pixel_area& area);

// The destination rectangle covering frame pixels [fx0, fx1) x [fy0, fy1),
// clipped to the area (empty when nothing of it is visible).
area_rect frame_to_area_rect(const frame_placement& placement, const pixel_area& area, int fx0, int fy0, int fx1,
                             int fy1);
