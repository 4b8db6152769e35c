// The page's words for the game: the host reads the game's own state (the
// board's geometry, the mines not yet marked, how the last game ended) and
// hands it to the page, which words it for the canvas's name and for its
// polite live region. The time is never in the name, so nothing is said
// again every second.
#include <emscripten/emscripten.h>

#include <cstdint>

#include "app/app.h"
#include "hosts/web/web_words.h"
#include "play/play.h"

EM_JS(void, web_board_words, (int columns, int rows, int mines, int left), {
    if (Module.boardWords) Module.boardWords(columns, rows, mines, left);
});

// won 1 or 0, with the time line's seconds; -1: the words taken back.
EM_JS(void, web_end_words, (int won, int seconds), {
    if (Module.endWords) Module.endWords(won < 0 ? null : {won: won !== 0, seconds});
});

namespace {

struct board_words {
    int16_t columns, rows, mines, left;
};

bool said = false;
board_words last{0, 0, 0, 0};

} // namespace

void web_words_presented()
{
    // A won game's mines line says 0 whatever was marked: every mine is.
    int16_t left = last_game.over && last_game.won ? int16_t{0} : mines_left;
    board_words now{columns, rows, mine_count, left};
    if (columns <= 0 || rows <= 0) {
        return; // no board yet
    }
    if (said && now.columns == last.columns && now.rows == last.rows && now.mines == last.mines &&
        now.left == last.left) {
        return;
    }
    web_board_words(now.columns, now.rows, now.mines, now.left);
    last = now;
    said = true;
}

void web_words_awaiting_key(bool awaiting)
{
    if (!awaiting) {
        web_end_words(-1, 0);
    } else if (last_game.over) {
        web_end_words(last_game.won ? 1 : 0, last_game.seconds);
    }
}
