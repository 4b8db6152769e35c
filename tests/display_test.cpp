// What the host is shown: at every moment the program waits, the frame the
// host built from the changed boxes alone is the framebuffer with the pointer
// over it; a pointer move sends only the pointer's old and new places; and
// the host hears when the key after a game is awaited and where the pointer
// is held; a host that leaves the arrow out gets frames without it, at once,
// while the game reads the pointer as before.
#include <gtest/gtest.h>

#include <vector>

#include "app/app.h"
#include "hosts/scripted/scripted_host.h"
#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/input.h"
#include "platform/mouse_driver.h"
#include "platform/pointer.h"
#include "support/game_script.h"

namespace {

// Pixels where the presented frame differs from the framebuffer composed
// afresh with the pointer, and the first of them.
struct frame_difference {
    int count = 0;
    int first_x = -1, first_y = -1;
};

frame_difference presented_against_composed()
{
    std::vector<uint8_t> expected(static_cast<size_t>(SCREEN_WIDTH) * static_cast<size_t>(screen_height));
    compose_frame(expected.data());
    const std::vector<uint8_t>& shown = scripted_last_frame();
    frame_difference difference;
    if (shown.size() != expected.size()) {
        difference.count = -1;
        return difference;
    }
    for (size_t i = 0; i < expected.size(); i++) {
        if (shown[i] != expected[i]) {
            if (difference.count++ == 0) {
                difference.first_x = static_cast<int>(i % SCREEN_WIDTH);
                difference.first_y = static_cast<int>(i / SCREEN_WIDTH);
            }
        }
    }
    return difference;
}

TEST(Display, PresentedFrameIsAlwaysTheFramebufferWithThePointer)
{
    scripted_setup();
    game_script script{vga_board(10)};
    std::vector<int64_t> looks;
    auto look = [&] { looks.push_back(script.t - 1); };
    // Sweeps over and off the board (the driver holds the pointer on it),
    // with presses, marks, a chord, and a game lost and begun again.
    for (int16_t step = 0; step < 40; step++) {
        script.move_to(static_cast<int16_t>(60 + 15 * step), static_cast<int16_t>(20 + 11 * step));
        look();
    }
    for (int16_t col = 0; col < 10; col++) {
        script.right_click(col, static_cast<int16_t>(col % 10));
        look();
        script.click(static_cast<int16_t>(9 - col), col);
        look();
        script.both_click(col, 5);
        look();
    }
    script.key('n');
    look();
    script.pause(2500); // the time line turns over twice
    look();
    for (int16_t step = 0; step < 20; step++) {
        script.move_to(static_cast<int16_t>(600 - 17 * step), static_cast<int16_t>(470 - 9 * step));
        look();
    }
    script.key(27);
    std::vector<frame_difference> seen;
    for (int64_t at : looks) {
        scripted_check_at(at, [&] { seen.push_back(presented_against_composed()); });
    }
    scripted_result result = scripted_run({"minehunt", "10", "10"});
    ASSERT_TRUE(result.exited);
    ASSERT_EQ(seen.size(), looks.size());
    for (size_t i = 0; i < seen.size(); i++) {
        EXPECT_EQ(seen[i].count, 0) << "at " << looks[i] << " ms the host showed " << seen[i].count
                                    << " pixels that differ, the first at (" << seen[i].first_x << ", "
                                    << seen[i].first_y << ")";
    }
}

TEST(Display, PointerMoveSendsOnlyThePointersOldAndNewPlaces)
{
    scripted_setup();
    game_script script{vga_board(28)};
    script.move_to(300, 200);
    script.pause(30);
    int presents_before = 0;
    scripted_check_at(script.t - 5, [&] { presents_before = scripted_present_count(); });
    script.move_to(340, 260); // far enough that the two places do not touch
    int sent_area = -1;
    scripted_check_at(script.t + 5, [&] {
        EXPECT_EQ(scripted_present_count(), presents_before + 1);
        sent_area = scripted_last_present_area();
    });
    script.pause(20);
    script.key(27);
    ASSERT_TRUE(scripted_run({"minehunt"}).exited);
    EXPECT_EQ(sent_area, 2 * POINTER_WIDTH * POINTER_HEIGHT);
}

TEST(Display, ANewGameThatLooksTheSameSendsNothingOfTheBoard)
{
    // A key ends a mine-free game before its first second: the next game's
    // board, drawn afresh, looks exactly as the last one did.
    scripted_setup();
    game_script script{vga_board(28)};
    script.move_to(300, 200);
    script.pause(30);
    int presents_before = 0;
    int64_t area_before = 0;
    scripted_check_at(script.t - 5, [&] {
        presents_before = scripted_present_count();
        area_before = scripted_presented_area();
    });
    script.key('n');
    int presents_after = 0;
    int64_t area_after = 0;
    scripted_check_at(script.t + 5, [&] {
        presents_after = scripted_present_count();
        area_after = scripted_presented_area();
    });
    script.pause(20);
    script.key(27);
    ASSERT_TRUE(scripted_run({"minehunt", "30", "28", "-1"}).exited);
    EXPECT_GT(presents_after, presents_before) << "the new game was never presented";
    // What does differ: the mines line, drawn only after the new game's
    // first present, and the pointer, hidden while the key was read.
    const int64_t board_area = 30 * 15 * 28 * 15;
    EXPECT_LT(area_after - area_before, board_area / 50) << "the board was sent again";
}

// Pixels where the frame last handed to the host differs from the
// framebuffer: those of the arrow, when it is painted.
int differs_from_framebuffer()
{
    const std::vector<uint8_t>& shown = scripted_last_frame();
    int count = 0;
    for (size_t i = 0; i < shown.size(); i++) {
        count += shown[i] != framebuffer[i] ? 1 : 0;
    }
    return count;
}

TEST(Display, ArrowLeftOutWhileTheHostSaysSoAndTheGameStillReadsThePointer)
{
    scripted_setup();
    game_script script{vga_board(5)};
    script.point_at(1, 1);
    script.pause(30);
    struct look {
        int arrow_pixels = -1;
        int presents = 0;
        int16_t depth = -1;
    };
    look before, hidden, after_click, shown_again;
    square_look opened = square_look::other;
    auto take = [](look& into) {
        into.arrow_pixels = differs_from_framebuffer();
        into.presents = scripted_present_count();
        into.depth = pointer_hide_depth();
    };
    scripted_check_at(script.t, [&] {
        take(before);
        post_arrow_shown(false);
    });
    // Nothing else happens: the arrow must still go at once, not at the
    // time line's next second.
    scripted_check_at(script.t + 5, [&] { take(hidden); });
    script.pause(10);
    script.click(3, 2); // on a board without mines: opens every square
    script.pause(30);
    scripted_check_at(script.t, [&] {
        take(after_click);
        opened = look_of(vga_board(5), 0, 0);
        post_arrow_shown(true);
    });
    scripted_check_at(script.t + 5, [&] { take(shown_again); });
    script.pause(10);
    script.key(27);
    ASSERT_TRUE(scripted_run({"minehunt", "5", "5", "-1"}).exited);

    EXPECT_GT(before.arrow_pixels, 0) << "the arrow is painted by default";
    EXPECT_EQ(hidden.arrow_pixels, 0);
    EXPECT_EQ(hidden.presents, before.presents + 1) << "one present took the arrow away";
    EXPECT_EQ(hidden.depth, 0) << "the driver still shows its pointer";
    EXPECT_EQ(after_click.arrow_pixels, 0);
    EXPECT_EQ(opened, square_look::sunken) << "the click reached the game";
    EXPECT_GT(shown_again.arrow_pixels, 0) << "and the arrow came back";
}

TEST(Display, HostHearsOfTheKeyWaitAndOfThePointersRange)
{
    scripted_setup();
    game_script script{vga_board(2)};
    // Three mines on four squares: the first click ends the game either way.
    bool awaiting_while_playing = true, awaiting_after_the_end = false, awaiting_in_the_next_game = true;
    script.pause(50);
    scripted_check_at(script.t, [&] { awaiting_while_playing = scripted_awaiting_key(); });
    script.click(0, 0);
    script.pause(50);
    scripted_check_at(script.t, [&] { awaiting_after_the_end = scripted_awaiting_key(); });
    script.key('n');
    script.pause(50);
    scripted_check_at(script.t, [&] { awaiting_in_the_next_game = scripted_awaiting_key(); });
    script.key(27);
    scripted_result result = scripted_run({"minehunt", "2", "2", "3"});
    ASSERT_TRUE(result.exited);
    EXPECT_FALSE(awaiting_while_playing);
    EXPECT_TRUE(awaiting_after_the_end);
    EXPECT_FALSE(awaiting_in_the_next_game);

    // The board, less the two pixels of the last row and column the pointer
    // is kept off.
    host_box range = scripted_pointer_range();
    EXPECT_EQ(range.x0, board_left);
    EXPECT_EQ(range.y0, board_top);
    EXPECT_EQ(range.x1, board_left + 2 * 15 - 3);
    EXPECT_EQ(range.y1, board_top + 2 * 15 - 3);
}

} // namespace
