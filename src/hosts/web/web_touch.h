// Touch as the mouse: a finger on the board becomes the pointer and the two
// buttons, as a mouse driver turns any pointing device into the same mouse.
// Plain C++ over times the caller passes in, so it is tested outside the
// browser too, against the game itself.
//   tap (lifted within TOUCH_HOLD_MS, on its square): left down, right down,
//       right up, left up, TOUCH_STEP_MS apart, each wanting a poll of its own;
//   long press (TOUCH_HOLD_MS on its square): right down, right up;
//   a finger that leaves its square, or starts off the board: moves only;
//   while the program waits for the key after a game, a tap on the board is
//   that key.
#pragma once

#include <cstdint>

inline constexpr double TOUCH_HOLD_MS = 400;
inline constexpr double TOUCH_STEP_MS = 10;
inline constexpr uint8_t TOUCH_NEW_GAME_KEY = 13; // Enter: any key but Esc starts a new game

enum class touch_kind : uint8_t { move, button, key };

// What a gesture hands on: a move of the pointer, a key, or a button change
// that is not to be handed to the platform before at_ms, nor in the same
// poll as the change before it.
struct touch_event {
    touch_kind kind;
    int16_t x, y;   // a move: the frame pixel under the finger
    int16_t button; // a change: 0 left, 1 right
    bool down;
    uint8_t key; // a key: its code
    double at_ms;
    bool felt; // the long press's mark: worth a short vibration
};

using touch_sink = void (*)(const touch_event& event);

// Where the events go; set once.
void touch_attach(touch_sink sink);

// The board as the pointer's range gives it (inclusive ends, the range
// stopping two pixels short of the last square's end).
void touch_board(int16_t x_min, int16_t y_min, int16_t x_max, int16_t y_max);

// Whether the program waits for the key after a game (host_awaiting_key).
void touch_awaiting_key(bool awaiting);

// A finger touched, moved, lifted, or the browser took it away (a system
// gesture): only the first finger down is followed until it lifts.
void touch_down(int32_t finger, int16_t x, int16_t y, double now_ms);
void touch_move(int32_t finger, int16_t x, int16_t y, double now_ms);
void touch_up(int32_t finger, int16_t x, int16_t y, double now_ms);
void touch_cancel(int32_t finger);

// The clock moved on: a finger held long enough on its square marks it.
void touch_time(double now_ms);

// When touch_time next has something to do, or a negative value for never.
double touch_deadline_ms();

// Forgets any finger (the program ended or a new one starts).
void touch_reset();
