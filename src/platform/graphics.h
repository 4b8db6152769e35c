// Our stand-in for the graphics library the game was written against: the
// same names, constants and behaviour the game relies on, drawing into the
// 8-bit indexed framebuffer of framebuffer.h. Rasterisation rules, once:
// - bar(l, t, r, b) fills both corners and everything between;
// - line(x1, y1, x2, y2) sets both end points (Bresenham between them);
// - fillellipse(x, y, rx, ry) covers the pixels with
//   (dx / (rx + 0.5))^2 + (dy / (ry + 0.5))^2 < 1, so radius 3 is a 7 x 7
//   disc with cut corners and radius 1 a 3 x 3 block; the pixels of that set
//   with a 4-neighbour outside it are the outline (drawing colour), the rest
//   the inside (fill colour);
// - text is the 8 x 8 font of font.h, 8 pixels a character; only set glyph
//   pixels are painted. Centred, an n-character text starts 4n pixels left of
//   x and 4 above y, so the point falls on the right and lower of the two
//   middle pixels of the cell.
// Everything is clipped to the screen; nothing wraps around.
#pragma once

#include <cstdint>

// Graphics driver request and modes.
inline constexpr int16_t DETECT = 0;
inline constexpr int16_t EGA = 3;
inline constexpr int16_t VGA = 9;
inline constexpr int16_t EGAHI = 1; // 640 x 350, 16 colours
inline constexpr int16_t VGAHI = 2; // 640 x 480, 16 colours

// Result codes of graphresult and registerbgidriver.
inline constexpr int16_t grOk = 0;
inline constexpr int16_t grNoInitGraph = -1;
inline constexpr int16_t grNotDetected = -2;
inline constexpr int16_t grFileNotFound = -3;
inline constexpr int16_t grInvalidDriver = -4;
inline constexpr int16_t grError = -11;

inline constexpr int16_t SOLID_FILL = 1;

inline constexpr int16_t LEFT_TEXT = 0;
inline constexpr int16_t CENTER_TEXT = 1;
inline constexpr int16_t RIGHT_TEXT = 2;
inline constexpr int16_t BOTTOM_TEXT = 0;
inline constexpr int16_t TOP_TEXT = 2;

enum colors : int16_t {
    BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
    DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};

// A graphics driver linked into the program.
struct bgi_driver {
    uint32_t signature;
    const char* name;
};
extern const bgi_driver EGAVGA_driver;

int16_t registerbgidriver(const bgi_driver* driver);
void initgraph(int16_t* driver, int16_t* mode, const char* path);
int16_t graphresult();
const char* grapherrormsg(int16_t code);
int16_t getmaxx();
int16_t getmaxy();
void closegraph();
void cleardevice();
void setfillstyle(int16_t pattern, int16_t color);
void bar(int16_t left, int16_t top, int16_t right, int16_t bottom);
void setcolor(int16_t color);
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void fillellipse(int16_t x, int16_t y, int16_t x_radius, int16_t y_radius);
void settextjustify(int16_t horizontal, int16_t vertical);
void outtextxy(int16_t x, int16_t y, const char* text);

// Puts the library back as at program start (for tests).
void graphics_reset();
