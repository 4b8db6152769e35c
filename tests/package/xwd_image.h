// Reading the pictures xwd writes (X Window Dump, version 7, ZPixmap, true
// colour at 24 or 32 bits a pixel), so a test can look at the pixels of a
// real window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct xwd_image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, row by row

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// Fills image from the bytes of an xwd file; false, with the reason in why,
// when they are not a picture of that kind.
bool read_xwd(const std::string& bytes, xwd_image& image, std::string& why);
