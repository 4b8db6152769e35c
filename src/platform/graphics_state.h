// The graphics library's drawing settings, shared by its mode handling and
// its primitives; nothing outside the library reads them.
#pragma once

#include <cstdint>

struct graphics_settings {
    uint8_t color = 15;       // lines, outlines, text
    uint8_t fill_color = 15;  // bars and ellipse insides
    int16_t fill_pattern = 1; // only the solid fill exists
    int16_t justify_horizontal = 0;
    int16_t justify_vertical = 2; // text boxes start at y by default
};

extern graphics_settings graphics;
