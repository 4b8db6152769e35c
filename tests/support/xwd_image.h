// Reading the screenshots xwd writes (the X Window Dump format): ZPixmap
// images of 24 or 32 bits a pixel in either byte order, colours taken by the
// visual's masks, through the dump's colour map for a DirectColor visual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/frame_reading.h"

// Decodes a whole XWD file. False, with the reason in why, when the file is
// malformed or of a kind this reader does not handle.
bool read_xwd(const std::string& bytes, rgb_image& image, std::string& why);
