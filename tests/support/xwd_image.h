// Reading the screenshots xwd writes (the X Window Dump format): ZPixmap
// images of 24 or 32 bits a pixel in either byte order, colours taken by the
// visual's masks, through the dump's colour map for a DirectColor visual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct rgb_image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, rows top to bottom

    uint32_t at(int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Decodes a whole XWD file. False, with the reason in why, when the file is
// malformed or of a kind this reader does not handle.
bool read_xwd(const std::string& bytes, rgb_image& image, std::string& why);
