// The two status lines left of the board: "Mines: %4d" and " Time: %4d",
// each redrawn only when its value changed, over a row of black blocks
// that erases the old text first.
#include "app/app.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "play/play.h"

namespace {

char status_text[12];
const char erase_text[12] = {'\xDB', '\xDB', '\xDB', '\xDB', '\xDB', '\xDB',
                             '\xDB', '\xDB', '\xDB', '\xDB', '\xDB', '\0'};

int16_t mines_line_y()
{
    return static_cast<int16_t>(screen_maxy / 2 - 10);
}

int16_t time_line_y()
{
    return static_cast<int16_t>(screen_maxy / 2 + 10);
}

} // namespace

void format_status(char* text, const char* label, int16_t value, bool is_time)
{
    int shown = value;
    if (shown > 9999 || (is_time && shown < -999)) {
        shown = 9999;
    } else if (shown < -999) {
        shown = -999;
    }
    // "%4d" by hand: the label's seven characters, then the number
    // right-aligned in four, a minus sign counting as one of them.
    int i = 0;
    for (; label[i] != '\0'; i++) {
        text[i] = label[i];
    }
    char digits[5];
    int length = 0;
    unsigned magnitude = static_cast<unsigned>(shown < 0 ? -shown : shown);
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (shown < 0) {
        digits[length++] = '-';
    }
    for (int pad = length; pad < 4; pad++) {
        text[i++] = ' ';
    }
    while (length > 0) {
        text[i++] = digits[--length];
    }
    text[i] = '\0';
}

void start_status(status_counters& status)
{
    for (int i = 0; i < 11; i++) {
        status_text[i] = "xxxxx: 0000"[i];
    }
    status_text[11] = '\0';
    status.shown_mines = 0;
    status.shown_time = 0;
    status.elapsed = 0;
    status.start_time = clock_seconds();
}

void draw_status(int16_t y, const char* text, int16_t colour)
{
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    setcolor(BLACK);
    outtextxy(0, y, erase_text);
    setcolor(colour);
    outtextxy(0, y, text);
}

void refresh_status(status_counters& status)
{
    if (mines_left != status.shown_mines) {
        status.shown_mines = mines_left;
        format_status(status_text, "Mines: ", mines_left, false);
        draw_status(mines_line_y(), status_text, LIGHTRED);
    }
    // Only the low 16 bits of the clock count: the difference is right
    // across their carry and wraps after 32767 seconds.
    uint16_t now = static_cast<uint16_t>(clock_seconds() & 0xFFFF);
    uint16_t start = static_cast<uint16_t>(status.start_time & 0xFFFF);
    status.elapsed = static_cast<int16_t>(static_cast<uint16_t>(now - start));
    if (status.elapsed != status.shown_time) {
        status.shown_time = status.elapsed;
        format_status(status_text, " Time: ", status.elapsed, true);
        draw_status(time_line_y(), status_text, LIGHTRED);
    }
}

void draw_win_status(const status_counters& status)
{
    draw_status(mines_line_y(), "Mines:    0", LIGHTRED);
    format_status(status_text, " Time: ", status.elapsed, true);
    draw_status(time_line_y(), status_text, LIGHTGREEN);
}
