// The graphics library's primitives: clearing, bars, lines, filled ellipses
// and text, drawn into the indexed framebuffer. The pixel rules are written
// down once in graphics.h; every pixel is clipped to the screen.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/font.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/graphics_state.h"

// One run of a row in one colour. The runs of a square (15 bytes) are too
// short for a memset call to pay: 8 to 16 bytes are two 8-byte stores,
// overlapping in the middle.
static void fill_run(uint8_t* start, int count, uint8_t color)
{
    if (count >= 8 && count <= 16) {
        uint64_t pattern = 0x0101010101010101u * color;
        std::memcpy(start, &pattern, sizeof pattern);
        std::memcpy(start + count - 8, &pattern, sizeof pattern);
        return;
    }
    if (count > 0) {
        std::memset(start, color, static_cast<size_t>(count));
    }
}

static void put_pixel(int x, int y, uint8_t color)
{
    if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < screen_height) {
        framebuffer[y * SCREEN_WIDTH + x] = color;
    }
}

void cleardevice()
{
    std::memset(framebuffer, BLACK, sizeof framebuffer);
    note_drawn(0, 0, SCREEN_WIDTH - 1, screen_height - 1);
}

void bar(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    int x0 = std::min<int>(left, right), x1 = std::max<int>(left, right);
    int y0 = std::min<int>(top, bottom), y1 = std::max<int>(top, bottom);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, SCREEN_WIDTH - 1);
    y1 = std::min(y1, screen_height - 1);
    for (int y = y0; y <= y1; y++) {
        fill_run(&framebuffer[y * SCREEN_WIDTH + x0], x1 - x0 + 1, graphics.fill_color);
    }
    note_drawn(x0, y0, x1, y1);
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    // Level and upright lines, the squares' edges, are runs of pixels: the
    // same pixels Bresenham would set, without its per-pixel steps.
    uint8_t colour = graphics.color;
    if (y1 == y2) {
        int left = std::max<int>(std::min(x1, x2), 0), right = std::min<int>(std::max(x1, x2), SCREEN_WIDTH - 1);
        if (y1 >= 0 && y1 < screen_height && left <= right) {
            fill_run(&framebuffer[y1 * SCREEN_WIDTH + left], right - left + 1, colour);
        }
        note_drawn(left, y1, right, y1);
        return;
    }
    if (x1 == x2) {
        int top = std::max<int>(std::min(y1, y2), 0), bottom = std::min<int>(std::max(y1, y2), screen_height - 1);
        if (x1 >= 0 && x1 < SCREEN_WIDTH) {
            for (int y = top; y <= bottom; y++) {
                framebuffer[y * SCREEN_WIDTH + x1] = colour;
            }
        }
        note_drawn(x1, top, x1, bottom);
        return;
    }
    // Bresenham, both ends included.
    int x = x1, y = y1;
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        put_pixel(x, y, graphics.color);
        if (x == x2 && y == y2) {
            break;
        }
        int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    note_drawn(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

// Whether (dx, dy) lies inside the ellipse of radii rx, ry grown by half a
// pixel: (2dx)^2 (2ry+1)^2 + (2dy)^2 (2rx+1)^2 < (2rx+1)^2 (2ry+1)^2.
static bool inside_ellipse(int64_t dx, int64_t dy, int64_t rx, int64_t ry)
{
    int64_t a = (2 * rx + 1) * (2 * rx + 1);
    int64_t b = (2 * ry + 1) * (2 * ry + 1);
    return 4 * dx * dx * b + 4 * dy * dy * a < a * b;
}

void fillellipse(int16_t x, int16_t y, int16_t x_radius, int16_t y_radius)
{
    int rx = std::abs(x_radius), ry = std::abs(y_radius);
    for (int dy = -ry; dy <= ry; dy++) {
        for (int dx = -rx; dx <= rx; dx++) {
            if (!inside_ellipse(dx, dy, rx, ry)) {
                continue;
            }
            bool edge = !inside_ellipse(dx - 1, dy, rx, ry) || !inside_ellipse(dx + 1, dy, rx, ry) ||
                        !inside_ellipse(dx, dy - 1, rx, ry) || !inside_ellipse(dx, dy + 1, rx, ry);
            put_pixel(x + dx, y + dy, edge ? graphics.color : graphics.fill_color);
        }
    }
    note_drawn(x - rx, y - ry, x + rx, y + ry);
}

void outtextxy(int16_t x, int16_t y, const char* text)
{
    int length = static_cast<int>(std::strlen(text));
    int width = 8 * length;
    int left = x;
    if (graphics.justify_horizontal == CENTER_TEXT) {
        left = x - width / 2;
    } else if (graphics.justify_horizontal == RIGHT_TEXT) {
        left = x - width;
    }
    int top = y;
    if (graphics.justify_vertical == CENTER_TEXT) {
        top = y - 4;
    } else if (graphics.justify_vertical == BOTTOM_TEXT) {
        top = y - 7;
    }
    for (int i = 0; i < length; i++) {
        const uint8_t* glyph = font8x8[static_cast<uint8_t>(text[i])];
        for (int row = 0; row < 8; row++) {
            for (int column = 0; column < 8; column++) {
                if (glyph[row] & (0x80 >> column)) {
                    put_pixel(left + 8 * i + column, top + row, graphics.color);
                }
            }
        }
    }
    note_drawn(left, top, left + width - 1, top + 7);
}
