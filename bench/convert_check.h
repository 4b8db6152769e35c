// A check the micro-benchmark runs before timing anything: the window
// host's conversion and change finding, against the plain per-pixel rule
// they must follow, over random frames, placements and rectangles.
#pragma once

#include <string>

// True when they agree everywhere; otherwise false, with *why saying where.
bool conversion_matches_reference(std::string* why);
