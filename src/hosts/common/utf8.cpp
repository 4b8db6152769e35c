// UTF-8 decoding for the hosts that are handed text.
#include "hosts/common/utf8.h"

// Sizes a character by its lead byte's high bits, then folds in six bits from each continuation
// byte.
int32_t utf8_next(const char* text, int* length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (*p == 0) {
        *length = 0;
        return -1;
    }
    int bytes = *p < 0x80 ? 1 : (*p >> 5) == 6 ? 2 : (*p >> 4) == 14 ? 3 : (*p >> 3) == 30 ? 4 : 0;
    int32_t code = bytes == 1 ? *p : bytes == 2 ? (*p & 0x1F) : bytes == 3 ? (*p & 0x0F) : (*p & 0x07);
    int i = 1;
    // The terminating zero is no continuation byte, so a sequence cut short stops here before
    // reading past it.
    for (; i < bytes && (p[i] & 0xC0) == 0x80; i++) {
        code = code << 6 | (p[i] & 0x3F);
    }
    *length = i;
    return bytes == 0 || i < bytes ? -1 : code;
}
