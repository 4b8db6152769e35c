// Reading a window's icon as the X server holds it (_NET_WM_ICON), where
// Wine puts the icon of the exe's window class. Apart from the tests, which
// cannot include Xlib beside GoogleTest.
#pragma once

#include <string>
#include <vector>

// The pixels (0xAARRGGBB) of the window's icon of side x side, row by row;
// empty when it has none of that size.
std::vector<unsigned long> window_icon(const std::string& display, const std::string& window, unsigned long side);
