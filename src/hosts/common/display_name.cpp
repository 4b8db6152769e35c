// Reading the screen number out of an X display name, the way the X
// library's connection code does: the part after the last colon is the
// display number, then, after a dot, the screen, each read as an unsigned
// long and the screen kept in an int.
#include "hosts/common/display_name.h"

#include <cstdlib>
#include <cstring>

namespace {

// strtoul's reading of a run of what it takes as a number: an optional sign
// and digits. False when nothing there is a number.
bool read_unsigned(const char* text, unsigned long* value, const char** end)
{
    char* stop = nullptr;
    *value = std::strtoul(text, &stop, 10);
    *end = stop;
    return stop != text;
}

} // namespace

int x_display_screen(const char* name)
{
    if (name == nullptr) {
        return 0;
    }
    const char* colon = std::strrchr(name, ':');
    if (colon == nullptr) {
        return 0;
    }
    unsigned long number = 0;
    const char* end = nullptr;
    if (!read_unsigned(colon + 1, &number, &end) || *end != '.') {
        return 0;
    }
    unsigned long screen = 0;
    if (!read_unsigned(end + 1, &screen, &end) || *end != '\0') {
        return 0;
    }
    return static_cast<int>(screen); // modulo 2^32, as the library's int keeps it
}
