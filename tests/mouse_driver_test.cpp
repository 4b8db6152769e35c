// The mouse driver stand-in as the game's routines see it: the hide depth,
// the ranges that hold the pointer, the button word, and every press and
// release reaching a reading even when they arrive together.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "devices/mouse.h"
#include "hosts/scripted/scripted_host.h"
#include "platform/input.h"
#include "platform/mouse_driver.h"

namespace {

void reset_driver(bool pointer = true)
{
    scripted_options options;
    options.pointer = pointer;
    scripted_setup(options);
}

} // namespace

TEST(MouseDriver, NoPointerMeansNoDriver)
{
    reset_driver(false);
    EXPECT_EQ(mouse_reset(), 0);
    reset_driver(true);
    EXPECT_NE(mouse_reset(), 0);
}

TEST(MouseDriver, HideDepthNestsAndShowNeverGoesBelowVisible)
{
    reset_driver();
    mouse_reset();
    EXPECT_EQ(pointer_hide_depth(), 1) << "hidden after a reset";
    EXPECT_FALSE(pointer_visible());
    mouse_show();
    EXPECT_TRUE(pointer_visible());
    mouse_show();
    mouse_hide();
    EXPECT_FALSE(pointer_visible()) << "a show while visible has no effect";
    mouse_hide();
    mouse_show();
    EXPECT_FALSE(pointer_visible());
    mouse_show();
    EXPECT_TRUE(pointer_visible());
}

TEST(MouseDriver, RangesHoldThePointerBothEndsIncluded)
{
    reset_driver();
    mouse_reset();
    mouse_set_xrange(100, 547);
    mouse_set_yrange(30, 447);
    struct probe { int16_t x, y, expect_x, expect_y; };
    for (probe p : {probe{300, 200, 300, 200}, probe{100, 30, 100, 30}, probe{547, 447, 547, 447},
                    probe{548, 448, 547, 447}, probe{-50, -9, 100, 30}, probe{5000, 0, 547, 30}}) {
        post_pointer_motion(p.x, p.y);
        mouse_read();
        EXPECT_EQ(mouse_x, p.expect_x) << p.x;
        EXPECT_EQ(mouse_y, p.expect_y) << p.y;
    }
    // Setting a range brings a pointer outside it in at once.
    post_pointer_motion(500, 400);
    mouse_read();
    mouse_set_xrange(100, 200);
    mouse_set_yrange(300, 100); // given backwards: the driver takes them in order
    EXPECT_EQ(pointer_x(), 200);
    EXPECT_EQ(pointer_y(), 300);
}

TEST(MouseDriver, ButtonWordHasABitPerButton)
{
    reset_driver();
    mouse_reset();
    post_pointer_motion(10, 10);
    post_button(0, true);
    mouse_read();
    EXPECT_EQ(mouse_buttons, 1);
    post_button(1, true);
    mouse_read();
    EXPECT_EQ(mouse_buttons, 3);
    post_button(2, true);
    mouse_read();
    EXPECT_EQ(mouse_buttons, 7) << "the middle button sets the next bit";
    post_button(0, false);
    post_button(1, false);
    post_button(2, false);
    mouse_read();
    mouse_read();
    mouse_read();
    EXPECT_EQ(mouse_buttons, 0);
}

TEST(MouseDriver, APressAndReleaseTogetherReachTwoReadingsInOrder)
{
    reset_driver();
    mouse_reset();
    post_pointer_motion(120, 40);
    post_button(0, true);
    post_pointer_motion(140, 40);
    post_button(0, false);
    mouse_read();
    EXPECT_EQ(mouse_buttons, 1);
    EXPECT_EQ(mouse_x, 120) << "the press is read where it happened";
    mouse_read();
    EXPECT_EQ(mouse_buttons, 0);
    EXPECT_EQ(mouse_x, 140);
}

TEST(MouseDriver, SettlingAppliesQueuedClicksWithoutReplayingThem)
{
    reset_driver();
    mouse_reset();
    for (int i = 0; i < 50; i++) {
        post_button(0, true);
        post_button(0, false);
    }
    post_button(1, true);
    mouse_settle();
    mouse_read();
    EXPECT_EQ(mouse_buttons, 2) << "the reading after settling sees the buttons as they are";
}

TEST(MouseDriver, AStormOfClicksReachesTheReadingsInOrder)
{
    // Hundreds of clicks queued before the game reads any: every press and
    // every release is still read, each once.
    reset_driver();
    mouse_reset();
    int presses = 0, releases = 0;
    uint16_t last = 0;
    for (int i = 0; i < 900; i++) {
        post_pointer_motion(static_cast<int16_t>(100 + i % 3), 40);
        post_button(1, true);
        post_pointer_motion(static_cast<int16_t>(100 + i % 3), 40);
        post_button(1, false);
    }
    for (int i = 0; i < 1800; i++) {
        mouse_read();
        presses += mouse_buttons == 2 && last == 0;
        releases += mouse_buttons == 0 && last == 2;
        last = mouse_buttons;
    }
    EXPECT_EQ(presses, 900);
    EXPECT_EQ(releases, 900);
}

TEST(MouseDriver, OnlyTheTwoPressesOrTheTwoReleasesOfAChordInOneBurstShareAReading)
{
    // Each case: what the host hands over, in order (a button change, a move
    // to a column, or the start of the next burst), and the readings that
    // follow, each its button word and column.
    struct step {
        enum kind_t { press, release, move, next_burst } kind;
        int16_t value; // the button, or the column moved to
    };
    struct reading {
        uint16_t buttons;
        int16_t x;
        bool operator==(const reading&) const = default;
    };
    struct burst_case {
        const char* name;
        std::vector<step> steps;
        std::vector<reading> readings;
    };
    const step l_down{step::press, 0}, l_up{step::release, 0}, r_down{step::press, 1}, r_up{step::release, 1},
        m_down{step::press, 2}, burst{step::next_burst, 0};
    auto to = [](int16_t x) { return step{step::move, x}; };
    const burst_case cases[] = {
        {"left and right pressed together", {l_down, r_down}, {{3, 100}}},
        {"pressed and let go together", {l_down, r_down, r_up, l_up}, {{3, 100}, {0, 100}}},
        {"three buttons pressed together", {l_down, r_down, m_down}, {{7, 100}}},
        {"the same button twice", {l_down, l_up}, {{1, 100}, {0, 100}}},
        {"three changes, the last repeating a button", {l_down, r_down, l_up}, {{3, 100}, {2, 100}}},
        {"two bursts", {l_down, burst, r_down}, {{1, 100}, {3, 100}}},
        // A release and the other button's press are two clicks, not a
        // change from one button to the other.
        {"a left click, then a right click", {l_down, l_up, r_down, r_up}, {{1, 100}, {0, 100}, {2, 100}, {0, 100}}},
        {"a right press, then a left release", {l_down, burst, r_down, l_up}, {{1, 100}, {3, 100}, {2, 100}}},
        {"a left release, then a right press", {r_down, burst, l_down, r_up}, {{2, 100}, {3, 100}, {1, 100}}},
        {"held left let go, then the right pressed", {l_down, burst, l_up, r_down}, {{1, 100}, {0, 100}, {2, 100}}},
        // A move between two changes: each is read where it happened.
        {"a move between the two presses", {l_down, to(130), r_down}, {{1, 100}, {3, 130}}},
        {"a move between the two releases", {l_down, r_down, burst, l_up, to(130), r_up}, {{3, 100}, {2, 100}, {0, 130}}},
        {"let go, moved, the other pressed", {l_down, burst, l_up, to(130), r_down}, {{1, 100}, {0, 100}, {2, 130}}},
    };
    for (const burst_case& tested : cases) {
        reset_driver();
        mouse_reset();
        post_pointer_motion(100, 40);
        mouse_read();
        mouse_burst_begins();
        for (const step& s : tested.steps) {
            switch (s.kind) {
            case step::press: post_button(s.value, true); break;
            case step::release: post_button(s.value, false); break;
            case step::move: post_pointer_motion(s.value, 40); break;
            case step::next_burst: mouse_burst_begins(); break;
            }
        }
        std::vector<reading> seen;
        for (size_t i = 0; i < tested.readings.size(); i++) {
            mouse_read();
            seen.push_back(reading{mouse_buttons, mouse_x});
        }
        EXPECT_TRUE(seen == tested.readings) << tested.name << ":" << [&] {
            std::string text;
            for (const reading& r : seen) {
                text += " " + std::to_string(r.buttons) + "@" + std::to_string(r.x);
            }
            return text;
        }();
        EXPECT_FALSE(mouse_events_queued()) << tested.name << ": changes left unread";
    }
}

namespace {

// A window system's queue of mouse messages, each a position and a button
// change, handed to the driver the way a window host does: input_full()
// asked before each message is taken, the message then handed over whole
// (its move, then its change), the rest left waiting.
struct mouse_message {
    int16_t x, y;
    int16_t button;
    bool down;
};

struct window_system_queue {
    std::vector<mouse_message> messages;
    size_t next = 0;

    void poll()
    {
        mouse_burst_begins();
        while (next < messages.size() && !input_full()) {
            const mouse_message& m = messages[next++];
            post_pointer_motion(m.x, m.y);
            post_button(m.button, m.down);
        }
    }
};

} // namespace

TEST(MouseDriver, EveryWholeEventHandedOverWhileNotFullReachesTheReadings)
{
    // Clicks of the left button, a press message and a release message at
    // the same position (the release's move repeats it, so queues nothing),
    // each click at a place picked at random among fifty, now and then the
    // place of the click before: clicks queue three or two changes, and the
    // queue's fill takes every value, the one short of full among them,
    // whatever the head of the queue is then. The game reads a
    // number of times after each poll; first it may be busy for a while,
    // polling without reading, so the queue fills up. Every message must be
    // read, in order, where it happened.
    struct storm_case {
        const char* name;
        int clicks;
        int busy_polls; // polls before the first reading
        int reads_per_poll;
    };
    const storm_case cases[] = {
        {"read once a poll", 2048, 0, 1},
        {"busy first, then read once a poll", 2048, 10, 1},
        {"busy first, then read thrice a poll", 5000, 10, 3},
        {"busy for long", 20000, 1000, 2},
    };
    for (const storm_case& tested : cases) {
        reset_driver();
        mouse_reset();
        window_system_queue window;
        std::minstd_rand places(7);
        for (int i = 0; i < tested.clicks; i++) {
            auto x = static_cast<int16_t>(100 + places() % 50), y = static_cast<int16_t>(40);
            window.messages.push_back({x, y, 0, true});
            window.messages.push_back({x, y, 0, false});
        }
        size_t seen = 0, misplaced = 0;
        int polls = 0;
        uint16_t last = 0;
        while (window.next < window.messages.size() || mouse_events_queued()) {
            window.poll();
            if (++polls <= tested.busy_polls) {
                continue;
            }
            for (int r = 0; r < tested.reads_per_poll && mouse_events_queued(); r++) {
                mouse_read();
                if (mouse_buttons == last) {
                    continue;
                }
                last = mouse_buttons;
                if (seen < window.messages.size()) {
                    const mouse_message& m = window.messages[seen];
                    misplaced += mouse_buttons != (m.down ? 1 : 0) || mouse_x != m.x || mouse_y != m.y;
                }
                seen++;
            }
        }
        EXPECT_EQ(seen, window.messages.size()) << tested.name << ": button changes read";
        EXPECT_EQ(misplaced, 0U) << tested.name << ": changes read with other buttons or elsewhere";
    }
}
