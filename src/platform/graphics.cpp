// The graphics library's state and its mode handling: driver registration,
// entering and leaving graphics mode, result codes and their texts, and the
// drawing settings. The primitives themselves are in raster.cpp.
#include "platform/graphics.h"

#include <cstring>
#include <string>

#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/graphics_state.h"
#include "platform/host.h"

// Runs the way into and out of graphics mode and keeps the drawing settings. registerbgidriver
// must succeed before initgraph, which opens the host display, takes the mode from the adapter
// offered and starts with fresh settings and a black framebuffer. A failure leaves a code for
// graphresult and the host's reason for grapherrormsg. screen_height doubles as the mode flag: at
// zero closegraph does nothing.
static constexpr uint32_t EGAVGA_SIGNATURE = 0x45474156; // "EGAV"

const bgi_driver EGAVGA_driver = {EGAVGA_SIGNATURE, "EGAVGA"};

graphics_settings graphics;

static bool driver_registered = false;
static int16_t last_result = grOk;
static std::string failure_reason; // the host's word on the last failure
static std::string message;        // grapherrormsg's text

static void fail(int16_t code, const char* why)
{
    last_result = code;
    // A std::string cannot be built from a null pointer, so a missing reason becomes empty text.
    failure_reason = why ? why : "";
}

int16_t registerbgidriver(const bgi_driver* driver)
{
    if (driver == nullptr || driver->signature != EGAVGA_SIGNATURE) {
        fail(grInvalidDriver, nullptr);
        return grInvalidDriver;
    }
    const char* why = nullptr;
    if (!host_video_init(&why)) {
        fail(grError, why);
        return grError;
    }
    driver_registered = true;
    return VGA;
}

void initgraph(int16_t* driver, int16_t* mode, const char* path)
{
    (void)path; // no driver files are ever loaded: the only driver is linked in
    if (!driver_registered) {
        fail(grFileNotFound, nullptr);
        *driver = grFileNotFound;
        return;
    }
    const char* why = nullptr;
    host_adapter adapter = host_video_open(&why);
    if (adapter == HOST_ADAPTER_NONE) {
        fail(grNotDetected, why);
        *driver = grNotDetected;
        return;
    }
    bool vga = adapter == HOST_ADAPTER_VGA;
    *driver = vga ? VGA : EGA;
    *mode = vga ? VGAHI : EGAHI;
    screen_height = vga ? 480 : 350;
    graphics = graphics_settings{};
    std::memset(framebuffer, BLACK, sizeof framebuffer);
    display_reset();
    // The memset bypasses note_drawn, so the change is counted by hand; display_reset has already
    // made the next present cover the whole frame.
    frame_changes++;
    last_result = grOk;
    failure_reason.clear();
}

int16_t graphresult()
{
    // Only the code is reset; failure_reason stays, so a grapherrormsg call after this one can
    // still add it.
    int16_t result = last_result;
    last_result = grOk; // reading the result resets it
    return result;
}

const char* grapherrormsg(int16_t code)
{
    switch (code) {
    case grOk: message = "no error"; break;
    case grNoInitGraph: message = "graphics mode is not on"; break;
    case grNotDetected: message = "no graphics adapter found"; break;
    case grFileNotFound: message = "graphics driver not linked in"; break;
    case grInvalidDriver: message = "not a usable graphics driver"; break;
    case grError: message = "graphics cannot start"; break;
    default: message = "graphics error " + std::to_string(code); break;
    }
    if (code != grOk && !failure_reason.empty()) {
        message += " (" + failure_reason + ")";
    }
    // The text lives in the static message, so the pointer holds only until the next call rewrites
    // it.
    return message.c_str();
}

int16_t getmaxx()
{
    return SCREEN_WIDTH - 1;
}

int16_t getmaxy()
{
    // Gives 479 or 349 in graphics mode, and -1 in text mode.
    return static_cast<int16_t>(screen_height - 1);
}

void closegraph()
{
    if (screen_height == 0) {
        return;
    }
    host_video_close();
    screen_height = 0;
    frame_changes++;
}

void setfillstyle(int16_t pattern, int16_t color)
{
    graphics.fill_pattern = pattern;
    // Keeps the low four bits, so the index stays within the 16-entry palette: 17 becomes 1.
    graphics.fill_color = static_cast<uint8_t>(color & 15);
}

void setcolor(int16_t color)
{
    graphics.color = static_cast<uint8_t>(color & 15);
}

void settextjustify(int16_t horizontal, int16_t vertical)
{
    graphics.justify_horizontal = horizontal;
    graphics.justify_vertical = vertical;
}

void graphics_reset()
{
    // From here initgraph fails with grFileNotFound until a driver is registered again.
    driver_registered = false;
    last_result = grOk;
    failure_reason.clear();
    graphics = graphics_settings{};
    screen_height = 0;
    std::memset(framebuffer, BLACK, sizeof framebuffer);
}
