// What the window hosts' input fuzz targets share: the platform's host
// calls they do not fuzz (nothing presented, host_exit thrown as
// program_ended), the reader of the fuzzer's bytes, and the check of what
// the game reads from the mouse driver against what the events said: each
// reading shows the buttons as the events left them, in order, every change
// reaching a reading; a poll stops only with nothing held back or the driver
// full; at the end the driver holds the last events' buttons and position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// host_exit, thrown, so the target sees how the program ended.
struct program_ended {
    int status;
};

[[noreturn]] void fail(const char* what);

struct byte_reader {
    const uint8_t* data;
    size_t size, at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    int16_t next16() { return static_cast<int16_t>(next() << 8 | next()); }
    bool done() const { return at >= size; }
};

// The buttons as the game reads them from the mouse driver (function 3's
// BX): the left button bit 0, the right bit 1, the middle bit 2, the side
// buttons, back and forward, bits 3 and 4. A target says which of its
// window system's buttons is which; NO_BUTTON for one the game has not.
enum driver_button : int {
    NO_BUTTON = -1,
    LEFT_BUTTON = 0,
    RIGHT_BUTTON = 1,
    MIDDLE_BUTTON = 2,
    BACK_BUTTON = 3,
    FORWARD_BUTTON = 4,
};

// The model: what the driver should hold once it has taken every event.
struct button_model {
    uint16_t buttons = 0;
    int16_t x = 320, y = 240;    // the last position handed over, unclamped
    std::vector<uint16_t> masks; // the buttons after each button event that changed them, in order

    void press(driver_button button, bool down);
};

// The driver reset (buttons up, the whole screen as range) and shown.
void start_mouse_driver();

// How the host's side of a burst stands after a poll: whether it holds
// events it has read but not handed over, and whether every event of the
// burst has been taken from it; and what the game draws after each poll,
// before it reads the mouse (nothing where it is not asked for).
struct host_backlog {
    std::function<bool()> holds_read_events;
    std::function<bool()> all_taken;
    std::function<void()> present = [] {};
};

class reading_check {
public:
    explicit reading_check(const button_model& model) : model_(model) {}

    // The game's passes after a burst: a key test (which polls), then
    // `readings` readings, again until the host has handed everything over
    // and the driver's queue is read; then the keys are read. Whether the
    // program ended, as expect_end said it must (with status 0).
    bool play_passes(int readings, bool expect_end, const host_backlog& host);

    // Every change reached a reading, and the driver holds what the last
    // events said (the position clamped to the reset's range).
    void check_end() const;

private:
    void check_reading(uint16_t buttons);

    const button_model& model_;
    size_t seen_ = 0; // model masks matched by readings so far
};
