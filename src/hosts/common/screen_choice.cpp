// Reading the player's choice of screen. Values are matched without regard
// to case, as the environment variables of DOS-era programs were. A value
// that names no screen is quoted back short and escaped: it may be long, or
// hold bytes a terminal would act on.
#include "hosts/common/screen_choice.h"

#include <cctype>
#include <cstddef>

namespace {

// The most bytes of a wrong value the warning quotes.
constexpr size_t QUOTED_BYTES = 32;

bool same_word(const char* value, const char* word)
{
    for (; *value != '\0' && *word != '\0'; ++value, ++word) {
        if (std::tolower(static_cast<unsigned char>(*value)) != *word) {
            return false;
        }
    }
    return *value == '\0' && *word == '\0';
}

// The value as the warning shows it: printable ASCII as it is, a quote or a
// backslash after a backslash, every other byte as \xHH; "..." when cut.
std::string quoted(const char* value)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    size_t i = 0;
    for (; value[i] != '\0' && i < QUOTED_BYTES; ++i) {
        auto byte = static_cast<unsigned char>(value[i]);
        if (byte == '\'' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte <= 0x7E) {
            out += static_cast<char>(byte);
        } else {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    if (value[i] != '\0') {
        out += "...";
    }
    return out;
}

} // namespace

screen_setting screen_choice(const char* value, const char* where, std::string* warning)
{
    warning->clear();
    if (value == nullptr || *value == '\0' || same_word(value, "vga")) {
        return screen_setting{HOST_ADAPTER_VGA, row_shape::square};
    }
    if (same_word(value, "ega")) {
        return screen_setting{HOST_ADAPTER_EGA, row_shape::tall};
    }
    if (same_word(value, "ega-square")) {
        return screen_setting{HOST_ADAPTER_EGA, row_shape::square};
    }
    *warning = std::string("minehunt: ") + where + " '" + quoted(value) +
               "' is not a screen: use ega (640 x 350 at 4:3), ega-square (640 x 350, square pixels)"
               " or vga (640 x 480, the default)\n";
    return screen_setting{HOST_ADAPTER_VGA, row_shape::square};
}

screen_opened open_screen(const char* value, const char* where)
{
    std::string warning;
    screen_setting setting = screen_choice(value, where, &warning);
    if (!warning.empty()) {
        host_console_write(warning.data(), warning.size());
    }
    int16_t frame_height = setting.adapter == HOST_ADAPTER_EGA ? 350 : 480;
    return screen_opened{setting.adapter, setting.shape, frame_height, picture_height(frame_height, setting.shape)};
}
