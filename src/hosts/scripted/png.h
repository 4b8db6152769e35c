// Saves the scripted host's indexed frames as PNG pictures, so a test or the
// docs can keep a frame people can look at. Self-contained: the zlib stream,
// its checksums and the chunk CRCs are all written here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height palette indexes (one byte each, row by row) with
// the given colours (0xRRGGBB each) as an indexed-colour PNG. False when the
// file cannot be written, or when encode_png refuses the image.
bool write_png(const std::string& path, const uint8_t* pixels, int width, int height,
               const uint32_t* palette, int palette_size);

// The same PNG as bytes in memory. A palette of up to 16 colours gives 4 bits
// a pixel, a larger one 8 bits. Empty when the image cannot be a PNG: no
// pixels, a palette size outside 1 to 256, or a pixel index past the palette.
std::vector<uint8_t> encode_png(const uint8_t* pixels, int width, int height,
                                const uint32_t* palette, int palette_size);
