// Reading a PNG (a browser's picture of the page's canvas, a compositor's
// screenshot) into the screen reader's image, with libpng's simplified API.
#pragma once

#include <cstdio>
#include <string>

#include "support/frame_reading.h"

// The PNG from in, as 0xRRGGBB pixels. False, with libpng's reason in why,
// for one it cannot read.
bool read_png(std::FILE* in, rgb_image& image, std::string& why);
bool read_png_file(const std::string& path, rgb_image& image, std::string& why);
