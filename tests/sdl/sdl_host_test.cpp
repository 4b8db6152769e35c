// The SDL host itself on SDL's dummy video driver, which draws with SDL's
// software renderer into memory the test reads back: the texture path (the
// frame's boxes, the palette, the picture at every window size, black
// around it), the pointer mapping against what is drawn under the pointer,
// and storms SDL's own queue could not hold reaching the mouse driver whole.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "hosts/common/window_layout.h"
#include "hosts/sdl/sdl_events.h"
#include "hosts/sdl/sdl_system.h"
#include "hosts/sdl/sdl_video.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/mouse_driver.h"

struct program_ended {
    int status;
};

void host_exit(int status)
{
    throw program_ended{status};
}

namespace {

constexpr int16_t W = 640, H = 480;

class SdlHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("MINEHUNT_SCREEN");
        const char* why = "";
        ASSERT_TRUE(host_video_init(&why)) << why;
        ASSERT_EQ(host_video_open(&why), HOST_ADAPTER_VGA) << why;
        window = SDL_GetWindowFromID(game_window_id());
        ASSERT_NE(window, nullptr);
        renderer = SDL_GetRenderer(window);
        ASSERT_NE(renderer, nullptr);
        for (int i = 0; i < 16; i++) {
            palette[i] = (0x102030u * static_cast<uint32_t>(i + 1) ^ 0x0A0B0Cu) & 0xFFFFFFu;
        }
        pixels.resize(static_cast<size_t>(W) * H);
        paint(0);
    }

    void TearDown() override { sdl_shutdown(); }

    // A frame in which neighbouring pixels differ: (x + 3 y + shift) mod 16,
    // with the high bits set too (only the low four count).
    void paint(int shift)
    {
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                pixels[static_cast<size_t>(y * W + x)] = static_cast<uint8_t>(0xF0 | ((x + 3 * y + shift) & 15));
            }
        }
    }

    void present(const std::vector<host_box>& boxes)
    {
        host_present(host_frame{pixels.data(), W, H, palette, boxes.data(), static_cast<int16_t>(boxes.size())});
    }

    // The renderer's output as 0xRRGGBB, drawn from the texture.
    std::vector<uint32_t> shown(int& w, int& h)
    {
        draw_window(true);
        SDL_GetRendererOutputSize(renderer, &w, &h);
        std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, out.data(), w * 4), 0)
            << SDL_GetError();
        for (uint32_t& pixel : out) {
            pixel &= 0xFFFFFF;
        }
        return out;
    }

    // Every output pixel: the colour of the frame pixel the shared layout
    // puts there, black around the picture. "" when all agree.
    std::string compare_with_frame(int w, int h, const std::vector<uint32_t>& out)
    {
        window_layout layout = layout_picture(w, h, W, H);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                int16_t fx = 0, fy = 0;
                window_to_frame(layout, H, row_shape::square, x, y, &fx, &fy);
                bool inside = fx >= 0 && fy >= 0 && fx < W && fy < H;
                uint32_t expected = inside ? palette[pixels[static_cast<size_t>(fy * W + fx)] & 15] : 0;
                if (out[static_cast<size_t>(y * w + x)] != expected) {
                    return "at " + std::to_string(x) + "," + std::to_string(y) + " of " + std::to_string(w) + " x " +
                           std::to_string(h);
                }
            }
        }
        return "";
    }

    void resize(int w, int h)
    {
        SDL_SetWindowSize(window, w, h);
        host_poll(); // the window's events: the renderer's new size, a draw due
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    uint32_t palette[16];
    std::vector<uint8_t> pixels;
};

// The first frame whole; later frames in their boxes only, at any window
// size, however far a box reaches past the frame; a new palette recolours
// everything though no box says so.
TEST_F(SdlHost, ShowsTheFrameItsBoxesAndItsPaletteAtEveryWindowSize)
{
    present({{0, 0, W, H}});
    draw_window(true);
    int w = 0, h = 0;
    std::vector<uint32_t> out = shown(w, h);
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    EXPECT_EQ(compare_with_frame(w, h, out), "");

    struct step {
        int window_w, window_h;
    };
    const step steps[] = {{1280, 960}, {1000, 700}, {1921, 1443}, {700, 481}};
    int shift = 0;
    for (const step& s : steps) {
        resize(s.window_w, s.window_h);
        // Two boxes changed, one reaching past the frame's corner.
        shift++;
        std::vector<uint8_t> before = pixels;
        paint(shift);
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                bool in_box = (x >= 100 && x < 130 && y >= 30 && y < 45) || (x >= 600 && y >= 470);
                if (!in_box) {
                    pixels[static_cast<size_t>(y * W + x)] = before[static_cast<size_t>(y * W + x)];
                }
            }
        }
        present({{100, 30, 130, 45}, {600, 470, 700, 500}});
        out = shown(w, h);
        EXPECT_EQ(w, s.window_w);
        EXPECT_EQ(h, s.window_h);
        EXPECT_EQ(compare_with_frame(w, h, out), "")
            << "after boxes in a " << s.window_w << " x " << s.window_h << " window";
    }

    for (uint32_t& colour : palette) {
        colour ^= 0x808080u;
    }
    present({});
    out = shown(w, h);
    EXPECT_EQ(compare_with_frame(w, h, out), "") << "after a new palette";
}

// Where SDL reports the pointer, the frame pixel handed to the mouse driver
// is the one drawn under it: checked along a diagonal through every scale's
// blocks and the borders, at sizes with odd borders.
TEST_F(SdlHost, PointerLandsOnThePixelDrawnUnderIt)
{
    present({{0, 0, W, H}});
    draw_window(true);
    for (auto [window_w, window_h] : {std::pair{640, 480}, {1283, 965}, {1920, 1081}, {2561, 1921}}) {
        resize(window_w, window_h);
        int w = 0, h = 0;
        std::vector<uint32_t> out = shown(w, h);
        for (int i = 0; i < 4000; i++) {
            int x = static_cast<int>(static_cast<int64_t>(i) * (w - 1) / 3999);
            int y = static_cast<int>(static_cast<int64_t>(i) * 7 % h);
            int16_t fx = 0, fy = 0;
            pointer_to_frame(x, y, &fx, &fy);
            bool inside = fx >= 0 && fy >= 0 && fx < W && fy < H;
            uint32_t drawn = out[static_cast<size_t>(y * w + x)];
            if (inside) {
                ASSERT_EQ(drawn, palette[pixels[static_cast<size_t>(fy * W + fx)] & 15])
                    << "window " << x << "," << y << " maps to frame " << fx << "," << fy << " in " << w << " x " << h;
            } else {
                ASSERT_EQ(drawn, 0u) << "window " << x << "," << y << " maps off the frame but shows a colour";
            }
        }
    }
}

uint16_t read_buttons()
{
    mouse_registers regs{};
    regs.ax = 3;
    mouse_driver(regs);
    return regs.bx;
}

// A storm of right clicks far beyond what SDL's own queue holds (65,535
// events), all queued before the game reads any: what SDL's queue cannot
// hold waits in the host's, in order, and every press and release reaches
// a reading.
TEST_F(SdlHost, StormsBeyondSdlsQueueReachTheMouseDriverWhole)
{
    mouse_driver_reset();
    mouse_registers reset{};
    mouse_driver(reset);
    for (int clicks : {100000, 290000}) {
        SDL_Event click{};
        click.button.windowID = game_window_id();
        click.button.button = SDL_BUTTON_RIGHT;
        int pushed = 0;
        for (int i = 0; i < clicks; i++) {
            click.button.x = 200 + i % 3; // now and then somewhere else: the press brings its move
            click.button.y = 100;
            for (bool down : {true, false}) {
                click.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                click.button.state = down ? SDL_PRESSED : SDL_RELEASED;
                pushed += SDL_PushEvent(&click) >= 0 ? 1 : 0;
            }
        }
        ASSERT_EQ(pushed, 2 * clicks);
        int presses = 0, releases = 0;
        uint16_t last = 0;
        for (int polls = 0; polls < 10 * clicks && (presses < clicks || releases < clicks); polls++) {
            host_poll();
            while (mouse_events_queued()) {
                uint16_t now = read_buttons();
                presses += (now & 2) != 0 && (last & 2) == 0;
                releases += (now & 2) == 0 && (last & 2) != 0;
                last = now;
            }
        }
        EXPECT_EQ(presses, clicks);
        EXPECT_EQ(releases, clicks);
        EXPECT_FALSE(sdl_input_waiting());
    }
}

} // namespace
