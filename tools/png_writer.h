// Saves an indexed frame (one palette index a pixel) as a palette PNG through
// libpng, for the pictures in docs/ and the packaged icons.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height palette indexes (one byte each, row by row) with the
// given colours (0xRRGGBB each) as an indexed-colour PNG: 4 bits a pixel for
// up to 16 colours, 8 bits for more. False, with nothing written, when the
// image cannot be a PNG (no pixels or palette, a size below 1, a palette size
// outside 1 to 256, an index past the palette); false also when the file
// cannot be opened or written.
bool write_png(const std::string& path, const uint8_t* pixels, int width, int height, const uint32_t* palette,
               int palette_size);
