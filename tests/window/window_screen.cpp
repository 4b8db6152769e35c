// Reading a window's pixels with XGetImage, its place with
// XGetWindowAttributes and XTranslateCoordinates, its frame from the window
// tree, and the work area from the root window's property.
#include "window_screen.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Shifts the mask down to bit 0 and fills one table entry for each value the channel can hold:
// mask 0xFF0000 gives shift 16, top 255 and 256 entries. The table is filled only when this
// returns true, although mask and shift may already be set on false.
bool make_channel(unsigned long mask, pixel_colours::channel& c)
{
    // An empty mask has no lowest set bit: the count of trailing zeros would be the full width of
    // the type, and shifting by that is undefined.
    if (mask == 0) {
        return false;
    }
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    unsigned long top = mask >> c.shift;
    // One run of ones plus one is a single higher bit, so the two share none: 0xF8 shifts to 0x1F,
    // and 0x1F & 0x20 is 0. A mask of binary 101 leaves 5 & 6 = 4 and is refused.
    if ((top & (top + 1)) != 0 || top > 0xFFFF) {
        return false; // the channel's bits must be one run, of at most 16
    }
    c.intensity.resize(top + 1);
    for (unsigned long value = 0; value <= top; ++value) {
        // Half of top is added so that the division rounds to nearest: in a 5-bit channel the
        // value 10 gives (2550 + 15) / 31 = 82, and 31 gives 255.
        c.intensity[value] = static_cast<uint8_t>((value * 255 + top / 2) / top);
    }
    return true;
}

// A channel of fewer than 8 bits (15- and 16-bit visuals) cannot hold the
// palette's 0x55 and 0xAA exactly: its intensities are read as the nearest
// of the four levels every standard colour is made of.
void snap_narrow(pixel_colours::channel& c)
{
    if (c.intensity.size() >= 256) {
        return;
    }
    for (uint8_t& level : c.intensity) {
        // Rounds to the nearest multiple of 0x55: 82 gives (82 + 42) / 85 = 1 and so 0x55, while
        // 255 stays 255.
        level = static_cast<uint8_t>((level + 0x55 / 2) / 0x55 * 0x55);
    }
}

uint32_t channel_of(const pixel_colours::channel& c, unsigned long pixel)
{
    // The table must have been filled by make_channel; the masked and shifted value is then at
    // most top, the last index.
    return c.intensity[(pixel & c.mask) >> c.shift];
}

// A DirectColor pixel holds an index into the colour map for each channel:
// entry i, asked for with i in every channel, gives each channel's intensity
// for value i.
void read_colour_map(Display* display, Colormap map, pixel_colours& colours)
{
    pixel_colours::channel* channels[3] = {&colours.red, &colours.green, &colours.blue};
    size_t entries = 0;
    for (const pixel_colours::channel* c : channels) {
        entries = std::max(entries, c->intensity.size());
    }
    std::vector<XColor> asked(entries);
    for (size_t i = 0; i < entries; ++i) {
        unsigned long pixel = 0;
        for (const pixel_colours::channel* c : channels) {
            // A narrower channel stays at its last value while i runs on, or its extra bits would
            // spill into its neighbour. With 5, 6 and 5 bits, i = 40 asks for 31, 40 and 31.
            pixel |= std::min<unsigned long>(i, c->intensity.size() - 1) << c->shift;
        }
        asked[i].pixel = pixel;
    }
    XQueryColors(display, map, asked.data(), static_cast<int>(entries));
    for (size_t i = 0; i < entries; ++i) {
        const unsigned short shown[3] = {asked[i].red, asked[i].green, asked[i].blue};
        for (int k = 0; k < 3; ++k) {
            // Answers past the end of a narrower channel only repeat its last entry and are
            // dropped.
            if (i < channels[k]->intensity.size()) {
                // X gives 16-bit intensities, of which the high byte is kept: 0x5555 becomes 0x55.
                channels[k]->intensity[i] = static_cast<uint8_t>(shown[k] >> 8);
            }
        }
    }
}

} // namespace

uint32_t pixel_colours::rgb(unsigned long pixel) const
{
    return channel_of(red, pixel) << 16 | channel_of(green, pixel) << 8 | channel_of(blue, pixel);
}

bool true_colours(unsigned long red_mask, unsigned long green_mask, unsigned long blue_mask, pixel_colours& colours,
                  std::string& why)
{
    if (!make_channel(red_mask, colours.red) || !make_channel(green_mask, colours.green) ||
        !make_channel(blue_mask, colours.blue)) {
        why = "colour masks that are empty or not one run of bits";
        return false;
    }
    for (pixel_colours::channel* c : {&colours.red, &colours.green, &colours.blue}) {
        snap_narrow(*c);
    }
    return true;
}

void rgb_from_image(XImage* image, const pixel_colours& colours, rgb_image& rgb)
{
    rgb.width = image->width;
    rgb.height = image->height;
    rgb.pixels.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
    // 32-bit pixels least significant byte first, as Xvfb sends them, are
    // read straight from the rows; XGetPixel, a call a pixel, takes any
    // other layout.
    const bool plain = image->format == ZPixmap && image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                       std::endian::native == std::endian::little;
    // Clears the padding bits above the depth, so that equal colours compare equal: depth 24 gives
    // 0xFFFFFF. Depth 32 is set apart because shifting a 32-bit value by 32 is undefined.
    const uint32_t depth_bits = image->depth >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << image->depth) - 1;
    unsigned long last_pixel = 0;
    // Pairs with last_pixel = 0, so that the first comparison is already valid. It looks up the
    // tables even for an image with no pixels, so they must be filled beforehand.
    uint32_t last_rgb = colours.rgb(0);
    for (int y = 0; y < image->height; ++y) {
        // Rows in the image are bytes_per_line apart, which may include padding, while the rows
        // written to rgb are packed at exactly width pixels.
        const size_t row_at = static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line);
        const auto* row = reinterpret_cast<const unsigned char*>(image->data) + row_at;
        uint32_t* out = rgb.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image->width);
        for (int x = 0; x < image->width; ++x) {
            unsigned long pixel = 0;
            if (plain) {
                uint32_t value = 0;
                std::memcpy(&value, row + 4 * x, 4);
                pixel = value & depth_bits;
            } else {
                pixel = XGetPixel(image, x, y);
            }
            if (pixel != last_pixel) { // runs of one colour are the rule in a scaled frame
                last_pixel = pixel;
                last_rgb = colours.rgb(pixel);
            }
            out[x] = last_rgb;
        }
    }
}

bool capture_window(Display* display, unsigned long window, rgb_image& rgb, std::string& why)
{
    XWindowAttributes attributes;
    if (display == nullptr) {
        why = "no connection to the X server";
        return false;
    }
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        why = "no such window";
        return false;
    }
    const Visual* visual = attributes.visual;
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
        why = "a visual that is neither TrueColor nor DirectColor";
        return false;
    }
    pixel_colours colours;
    // Needed for DirectColor too: it sets the masks, shifts and table sizes that read_colour_map
    // relies on before replacing the intensities.
    if (!true_colours(visual->red_mask, visual->green_mask, visual->blue_mask, colours, why)) {
        return false;
    }
    if (visual->c_class == DirectColor) {
        read_colour_map(display, attributes.colormap, colours);
        // The colour map's values have overwritten the levels true_colours snapped, so narrow
        // channels are snapped again.
        for (pixel_colours::channel* c : {&colours.red, &colours.green, &colours.blue}) {
            snap_narrow(*c);
        }
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        why = "XGetImage refused (the window not viewable?)";
        return false;
    }
    rgb_from_image(image, colours, rgb);
    XDestroyImage(image);
    return true;
}

window_geometry geometry_of(Display* display, unsigned long window)
{
    window_geometry result;
    XWindowAttributes attributes;
    if (display == nullptr || XGetWindowAttributes(display, window, &attributes) == 0) {
        return result;
    }
    Window child = 0;
    // Translates the window's own origin to the root, since the x and y in its attributes are
    // relative to its parent, which may be a manager's frame.
    if (XTranslateCoordinates(display, window, attributes.root, 0, 0, &result.x, &result.y, &child) == 0) {
        return window_geometry{};
    }
    result.width = attributes.width;
    result.height = attributes.height;
    result.viewable = attributes.map_state == IsViewable;
    return result;
}

// Climbs from parent to parent until the next one up is the root. For a client inside a frame, the
// first pass moves to the frame and the second stops there. With no connection the loop is skipped
// and geometry_of returns the empty geometry.
window_geometry frame_geometry_of(Display* display, unsigned long window)
{
    Window at = window;
    while (display != nullptr) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, at, &root, &parent, &children, &count) == 0) {
            return window_geometry{};
        }
        // Only the parent is wanted, but Xlib allocates the list of children on each step, and it
        // must be freed here.
        if (children != nullptr) {
            XFree(children);
        }
        // A parent of 0 means that the window asked about is itself a root.
        if (parent == root || parent == 0) {
            break;
        }
        at = parent;
    }
    return geometry_of(display, at);
}

std::optional<window_geometry> work_area_of(Display* display)
{
    if (display == nullptr) {
        return std::nullopt;
    }
    Atom property = XInternAtom(display, "_NET_WORKAREA", False);
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for four 32-bit items from the start: x, y, width and height of the first desktop.
    // Those of further desktops stay unread.
    if (XGetWindowProperty(display, XDefaultRootWindow(display), property, 0, 4, False, XA_CARDINAL, &actual, &format,
                           &count, &after, &data) != Success) {
        return std::nullopt;
    }
    std::optional<window_geometry> area;
    // A property that does not exist still returns Success, with no type and no items, so absence
    // is caught here, as are a wrong type and a short list.
    if (data != nullptr && actual == XA_CARDINAL && format == 32 && count == 4) {
        const long* values = reinterpret_cast<const long*>(data); // Xlib hands 32-bit items over as longs
        area = window_geometry{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                               static_cast<int>(values[3]), true};
    }
    if (data != nullptr) {
        XFree(data);
    }
    return area;
}
