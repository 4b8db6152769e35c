// Where a host puts the game's picture in its window: the frame, with the
// rows of a 350-row frame repeated to fill the 4:3 height of 480 when it is
// shown tall (as a monitor of the time showed it), scaled by the largest
// whole number that fits the client area and centred between black borders.
// The same rule places the pointer and the changed boxes, so every host
// shows, points and repaints alike. Standard C++ only.
#pragma once

#include <cstdint>

// How a 350-row frame is shown: rows repeated to fill the 4:3 height of 480 (tall, the default), or
// as square pixels (on request).
enum class row_shape : uint8_t { square, tall };

// The picture a host scales by a whole number: the frame, with its rows repeated when tall.
// Tall, picture row s (0 to 479) shows frame row floor((2s + 1) * h / 960) of an h-row frame: each
// picture row samples the frame at its centre. A 480-row frame is its own picture either way.
int16_t picture_height(int16_t frame_height, row_shape shape);              // 480 for a tall 350-row frame
int16_t picture_row_source(int16_t picture_row, int16_t frame_height, row_shape shape); // frame row shown

// Frame rows [y0, y1) -> the picture rows [*p0, *p1) that show them (clipped to the frame).
void picture_rows_of(int16_t y0, int16_t y1, int16_t frame_height, row_shape shape, int16_t* p0, int16_t* p1);

// The picture at the largest whole scale that fits the client area (at least 1), centred: each
// picture pixel a scale x scale block, the picture's top left corner at (left, top) in the client
// area (negative when the area is smaller than the picture), width x height window pixels in all.
struct window_layout { int32_t scale; int32_t left, top; int32_t width, height; };
window_layout layout_picture(int32_t client_w, int32_t client_h, int16_t picture_w, int16_t picture_h);

// The scale a window opens at: the largest whose client area fits the usable screen (at least 1).
int32_t start_scale(int32_t usable_w, int32_t usable_h, int16_t picture_w, int16_t picture_h);

// A window pixel -> the frame pixel under it (may lie outside the frame).
void window_to_frame(const window_layout& layout, int16_t frame_height, row_shape shape,
                     int32_t wx, int32_t wy, int16_t* fx, int16_t* fy);
