// The application's icon, the same picture everywhere: the game's own
// square, raised and mine-marked, as the game itself draws it. The build
// has the game draw it (tools/icon.cpp, on the scripted host) and keeps its
// 15 x 15 palette indexes in a source of its own, for the window hosts to
// set on their windows; the icon files the packages install are scaled
// from the same pixels, the same way.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int MARKED_SQUARE_SIZE = 15; // a square's pixels, edges included

// The square's palette indexes, row by row, as the game drew it; defined in
// the source the build writes (minehunt_icon --source), linked into the
// window hosts alone.
extern const uint8_t marked_square[MARKED_SQUARE_SIZE * MARKED_SQUARE_SIZE];

// The square scaled to size x size palette indexes, nearest neighbour,
// sampling each pixel's centre, so the square stays symmetric: the doubled
// rows and columns fall evenly about the middle.
std::vector<uint8_t> scale_square(const uint8_t* square, int size);

// The same as 0xAARRGGBB pixels, opaque, in the palette's colours
// (0xRRGGBB by index): what a window's icon is set from.
std::vector<uint32_t> icon_pixels(const uint8_t* square, int size, const uint32_t* palette);
