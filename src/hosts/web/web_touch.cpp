// The gestures of one finger turned into pointer moves and button changes.
// The game needs no help to tell the tap's meanings apart: over a closed
// square the left press shows it pushed in and the last release opens it;
// over an opened number the moment both are held opens around it; over a
// mine mark the left button does nothing and right alone never acts on
// release. The long press is the right click that cycles the mark. After a
// game a phone has no keyboard to hand, so a tap gives the key it waits for.
#include "hosts/web/web_touch.h"

#include <cmath>

namespace {

constexpr int16_t SQUARE_PITCH = 15;

struct touch_state {
    touch_sink sink = nullptr;
    int16_t left = 0, top = 0, right = -1, bottom = -1; // the board, inclusive
    bool following = false;
    int32_t finger = 0;
    bool on_square = false; // still on the board square it first touched
    int16_t column = 0, row = 0;
    double since_ms = 0;
    bool held = false; // the long press has marked
    bool awaiting_key = false;
};

touch_state touch;

void emit(const touch_event& event)
{
    if (touch.sink != nullptr) {
        touch.sink(event);
    }
}

void move(int16_t x, int16_t y, double now_ms)
{
    emit(touch_event{touch_kind::move, x, y, 0, false, 0, now_ms, false});
}

void change(int16_t button, bool down, double at_ms, bool felt = false)
{
    emit(touch_event{touch_kind::button, 0, 0, button, down, 0, at_ms, felt});
}

bool on_board(int16_t x, int16_t y)
{
    return x >= touch.left && x <= touch.right && y >= touch.top && y <= touch.bottom;
}

int16_t square_of(int16_t at, int16_t origin)
{
    return static_cast<int16_t>(std::floor((at - origin) / static_cast<double>(SQUARE_PITCH)));
}

bool same_square(int16_t x, int16_t y)
{
    return on_board(x, y) && square_of(x, touch.left) == touch.column && square_of(y, touch.top) == touch.row;
}

} // namespace

void touch_attach(touch_sink sink)
{
    touch.sink = sink;
}

void touch_awaiting_key(bool awaiting)
{
    touch.awaiting_key = awaiting;
}

void touch_board(int16_t x_min, int16_t y_min, int16_t x_max, int16_t y_max)
{
    touch.left = x_min;
    touch.top = y_min;
    touch.right = static_cast<int16_t>(x_max + 2);
    touch.bottom = static_cast<int16_t>(y_max + 2);
}

void touch_down(int32_t finger, int16_t x, int16_t y, double now_ms)
{
    if (touch.following) {
        return; // a second finger: the first one is the pointer
    }
    touch.following = true;
    touch.finger = finger;
    touch.on_square = on_board(x, y);
    touch.column = square_of(x, touch.left);
    touch.row = square_of(y, touch.top);
    touch.since_ms = now_ms;
    touch.held = false;
    move(x, y, now_ms);
}

void touch_move(int32_t finger, int16_t x, int16_t y, double now_ms)
{
    if (!touch.following || finger != touch.finger) {
        return;
    }
    touch_time(now_ms);
    if (touch.on_square && !same_square(x, y)) {
        touch.on_square = false; // off its square: from now on only the pointer moves
    }
    move(x, y, now_ms);
}

void touch_up(int32_t finger, int16_t x, int16_t y, double now_ms)
{
    if (!touch.following || finger != touch.finger) {
        return;
    }
    touch_move(finger, x, y, now_ms);
    if (touch.on_square && !touch.held && touch.awaiting_key) {
        emit(touch_event{touch_kind::key, 0, 0, 0, false, TOUCH_NEW_GAME_KEY, now_ms, false});
    } else if (touch.on_square && !touch.held) {
        change(0, true, now_ms);
        change(1, true, now_ms + TOUCH_STEP_MS);
        change(1, false, now_ms + 2 * TOUCH_STEP_MS);
        change(0, false, now_ms + 3 * TOUCH_STEP_MS);
    }
    touch.following = false;
}

void touch_cancel(int32_t finger)
{
    if (touch.following && finger == touch.finger) {
        touch.following = false;
    }
}

void touch_time(double now_ms)
{
    if (!touch.following || !touch.on_square || touch.held || now_ms < touch.since_ms + TOUCH_HOLD_MS) {
        return;
    }
    touch.held = true;
    change(1, true, now_ms, true);
    change(1, false, now_ms + TOUCH_STEP_MS);
}

double touch_deadline_ms()
{
    if (!touch.following || !touch.on_square || touch.held) {
        return -1;
    }
    return touch.since_ms + TOUCH_HOLD_MS;
}

void touch_reset()
{
    touch.following = false;
}
