// Reading the player's choice of screen. Values are matched without regard
// to case, as the environment variables of DOS-era programs were.
#include "hosts/common/screen_choice.h"

#include <cctype>

namespace {

bool same_word(const char* value, const char* word)
{
    for (; *value != '\0' && *word != '\0'; ++value, ++word) {
        if (std::tolower(static_cast<unsigned char>(*value)) != *word) {
            return false;
        }
    }
    return *value == '\0' && *word == '\0';
}

} // namespace

host_adapter screen_choice(const char* value, const char* where, std::string* warning)
{
    warning->clear();
    if (value == nullptr || *value == '\0' || same_word(value, "vga")) {
        return HOST_ADAPTER_VGA;
    }
    if (same_word(value, "ega")) {
        return HOST_ADAPTER_EGA;
    }
    *warning = std::string("minehunt: ") + where + " '" + value +
               "' is not a screen: use ega (640 x 350) or vga (640 x 480, the default)\n";
    return HOST_ADAPTER_VGA;
}
