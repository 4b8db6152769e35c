// The minefield on its own: building a field from known generator values,
// the neighbour counts, and the order in which opening and opening around
// draw squares. The generator and the board view are this file's own: the
// generator hands out the values a test gives it, the view records calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "field/field.h"
#include "platform/random.h"
#include "view/view.h"

// The board geometry the field reads.
int16_t columns = 0;
int16_t rows = 0;

namespace {

// Consumed from the front by random_next, two values for each attempt to place a mine: column,
// then row.
std::deque<int16_t> random_values;
int draws = 0;

// One call to the view. The defaulted comparison lets a test check a whole sequence of calls at
// once; content stays 0 for the 's' and 'r' kinds.
struct drawing {
    char kind; // 's' sunken, 'r' raised, 'c' count
    int16_t col, row;
    int content;
    bool operator==(const drawing&) const = default;
};
std::vector<drawing> drawn;

// Owns the cells that field points into, column by column: square (c, r) is at c * rows + r.
std::vector<cell> storage;

// Has to come before feed, which scales its values by columns and rows. The cells are filled with
// 9s, not zeros, so that a member new_field failed to reset would show. field is set after the
// assignment because assign may move the storage.
void make_board(int16_t c, int16_t r)
{
    columns = c;
    rows = r;
    storage.assign(static_cast<size_t>(c * r), cell{9, 9, 9, 9});
    field = storage.data();
    drawn.clear();
    random_values.clear();
    draws = 0;
}

// The generator value that lands on index i of n (column or row).
int16_t value_for(int16_t i, int16_t n)
{
    // The smallest value v for which v * n / 32768, rounded down, is i. For i = 9 and n = 10 this
    // is 294921 / 10 = 29492: 29492 * 10 is just above 9 * 32768 = 294912, while 29491 would still
    // give 8. The products are computed as int, so they do not overflow 16 bits.
    return static_cast<int16_t>((i * 32768 + n - 1) / n);
}

// Feeds the draws that place mines at these squares, in this order.
void feed(std::initializer_list<std::pair<int16_t, int16_t>> squares)
{
    for (auto [c, r] : squares) {
        random_values.push_back(value_for(c, columns));
        random_values.push_back(value_for(r, rows));
    }
}

// Keeps only the sunken drawings, so a test can check the order of opening without listing the
// counts drawn in between.
std::vector<std::pair<int16_t, int16_t>> sunken_order()
{
    std::vector<std::pair<int16_t, int16_t>> order;
    for (const drawing& d : drawn) {
        if (d.kind == 's') {
            order.emplace_back(d.col, d.row);
        }
    }
    return order;
}

// Reads the board row by row, although it is stored by column, and ends each row with a slash: a 3
// x 3 board with a mine in the middle gives "111/1*1/111/".
std::string contents()
{
    std::string text;
    for (int16_t r = 0; r < rows; r++) {
        for (int16_t c = 0; c < columns; c++) {
            uint8_t content = cell_at(c, r).content;
            text += content == MINE ? '*' : static_cast<char>('0' + content);
        }
        text += '/';
    }
    return text;
}

// Opens a square the way the game loop does: drawn sunken, then opened.
void press_and_open(int16_t c, int16_t r)
{
    // open_square draws the neighbours it opens as sunken but not the square it is given. Without
    // this call closed_safe would end one too high and the square would be absent from the drawing
    // order.
    draw_square(c, r, 0);
    open_square(c, r);
}

} // namespace

// Does nothing, so the values come from random_values alone, whatever the seed.
void random_seed(uint16_t) {}

// Counts the draw even when the queue is empty; that case fails the test and yields 0.
int16_t random_next()
{
    draws++;
    if (random_values.empty()) {
        ADD_FAILURE() << "the field drew more values than the test gave";
        return 0;
    }
    int16_t value = random_values.front();
    random_values.pop_front();
    return value;
}

// Every sunken drawing takes one from closed_safe, and the tests rely on it: nine drawings bring
// an empty 3 x 3 board from 9 to 0. A square drawn sunken twice would be counted twice.
void draw_square(int16_t col, int16_t row, int16_t raised)
{
    if (!raised) {
        closed_safe = static_cast<int16_t>(closed_safe - 1);
    }
    drawn.push_back({raised ? 'r' : 's', col, row, 0});
}

void draw_count(int16_t col, int16_t row, uint8_t content)
{
    drawn.push_back({'c', col, row, content});
}

void draw_board() {}

TEST(NewField, PlacesMinesWithTwoDrawsColumnFirst)
{
    make_board(10, 5);
    feed({{9, 4}, {0, 0}, {3, 2}});
    new_field(3);
    EXPECT_EQ(draws, 6);
    EXPECT_EQ(cell_at(9, 4).content, MINE);
    EXPECT_EQ(cell_at(0, 0).content, MINE);
    EXPECT_EQ(cell_at(3, 2).content, MINE);
    EXPECT_EQ(closed_safe, 47);
    EXPECT_EQ(field[3 * rows + 2].content, MINE) << "stored column by column";
}

TEST(NewField, ACollisionDrawsBothCoordinatesAgain)
{
    make_board(4, 4);
    // The first pair places a mine, the next two hit the same square, and the fourth lands
    // elsewhere: four tries of two values make the 8 draws.
    feed({{1, 1}, {1, 1}, {1, 1}, {2, 3}});
    new_field(2);
    EXPECT_EQ(draws, 8) << "two values per try, two more for each collision";
    EXPECT_EQ(cell_at(1, 1).content, MINE);
    EXPECT_EQ(cell_at(2, 3).content, MINE);
    EXPECT_EQ(random_values.size(), 0u);
}

TEST(NewField, ExtremeGeneratorValuesStayOnTheBoard)
{
    make_board(30, 28);
    // The two ends of the generator's range: 32767 * 30 / 32768 rounds down to column 29 and 32767
    // * 28 / 32768 to row 27, the last of each.
    random_values = {32767, 32767, 0, 0};
    new_field(2);
    EXPECT_EQ(cell_at(29, 27).content, MINE);
    EXPECT_EQ(cell_at(0, 0).content, MINE);
}

TEST(NewField, ClearsEveryCellOfThePreviousGame)
{
    make_board(3, 3);
    new_field(0);
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(field[i].content, 0);
        EXPECT_EQ(field[i].opened, 0);
        EXPECT_EQ(field[i].pressed, 0);
        EXPECT_EQ(field[i].mark, MARK_NONE);
    }
    EXPECT_EQ(closed_safe, 9);
    EXPECT_EQ(draws, 0);
}

TEST(NewField, NeighbourCounts)
{
    struct layout {
        int16_t columns, rows;
        std::vector<std::pair<int16_t, int16_t>> mines;
        std::string expected;
    };
    // The boards one square wide or high have neighbours on one axis only. In "1**11*" the two 1s
    // between the mines each touch a single mine, one on the left and the other on the right.
    std::vector<layout> layouts = {
        {3, 3, {{1, 1}}, "111/1*1/111/"},
        {3, 3, {{0, 0}}, "*10/110/000/"},
        {3, 3, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}, "***/*8*/***/"},
        {6, 1, {{1, 0}, {2, 0}, {5, 0}}, "1**11*/"},
        {1, 4, {{0, 0}, {0, 3}}, "*/1/1/*/"},
        {4, 3, {{3, 2}, {0, 1}}, "1100/*111/111*/"},
    };
    for (const layout& l : layouts) {
        make_board(l.columns, l.rows);
        for (auto [c, r] : l.mines) {
            random_values.push_back(value_for(c, columns));
            random_values.push_back(value_for(r, rows));
        }
        new_field(static_cast<int16_t>(l.mines.size()));
        EXPECT_EQ(contents(), l.expected);
        EXPECT_EQ(closed_safe, l.columns * l.rows - static_cast<int>(l.mines.size()));
    }
}

TEST(NewField, AllMinesAndNegativeCounts)
{
    make_board(2, 2);
    feed({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    new_field(4);
    EXPECT_EQ(contents(), "**/**/");
    EXPECT_EQ(closed_safe, 0);

    make_board(5, 5);
    new_field(-1);
    EXPECT_EQ(draws, 0) << "a negative count places nothing";
    // 25 squares less -1 mines is 26, one more than there are squares to open.
    EXPECT_EQ(closed_safe, 26) << "so opening every square cannot bring it to 0";

    make_board(30, 28);
    new_field(-32768);
    // 840 + 32768 = 33608, which becomes 33608 - 65536 = -31928.
    EXPECT_EQ(closed_safe, static_cast<int16_t>(840 + 32768)) << "wraps in 16 bits";
}

TEST(OpenSquare, ACountOpensOnlyThatSquare)
{
    make_board(3, 3);
    feed({{2, 2}});
    new_field(1);
    press_and_open(1, 1);
    EXPECT_EQ(cell_at(1, 1).opened, 1);
    std::vector<drawing> expected = {{'s', 1, 1, 0}, {'c', 1, 1, 1}};
    EXPECT_EQ(drawn, expected);
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(field[i].opened, i == 1 * 3 + 1);
    }
}

TEST(OpenSquare, FloodFillsDepthFirstInTheNeighbourOrder)
{
    make_board(3, 3);
    new_field(0);
    press_and_open(1, 1);
    // Each square is followed to its end before the next neighbour is tried: (0, 0) leads right
    // along the top, down to (2, 1), then to (1, 2), (0, 1) and (0, 2). (2, 2) comes last, when
    // (1, 2) resumes with its right neighbour. A breadth-first fill would open the same squares
    // but fail here.
    std::vector<std::pair<int16_t, int16_t>> expected = {{1, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1},
                                                         {1, 2}, {0, 1}, {0, 2}, {2, 2}};
    EXPECT_EQ(sunken_order(), expected);
    EXPECT_EQ(closed_safe, 0);
}

// The opening rule read literally, as a recursion: the square is opened; a
// count is drawn, or, for 0, each neighbour in the order up-left, up,
// up-right, right, left, down-left, down, down-right that is on the board,
// closed and without a mine mark is drawn sunken and opened the same way.
static void open_by_the_rule(std::vector<cell>& cells, int16_t c, int16_t r, std::vector<drawing>& out)
{
    static const int16_t order[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    cell& square = cells[static_cast<size_t>(c * rows + r)];
    // Set before the neighbours are visited; otherwise two adjacent squares with content 0 would
    // call each other without end.
    square.opened = 1;
    if (square.content != 0) {
        out.push_back({'c', c, r, square.content});
        return;
    }
    for (const auto& step : order) {
        int16_t nc = static_cast<int16_t>(c + step[0]), nr = static_cast<int16_t>(r + step[1]);
        if (nc < 0 || nc >= columns || nr < 0 || nr >= rows) {
            continue;
        }
        const cell& next = cells[static_cast<size_t>(nc * rows + nr)];
        if (next.opened || next.mark == MARK_MINE) {
            continue;
        }
        out.push_back({'s', nc, nr, 0});
        open_by_the_rule(cells, nc, nr, out);
    }
}

TEST(OpenSquare, FillMatchesTheRecursiveRuleWithMarksAndOpenedSquaresAbout)
{
    // The fixed seed gives the same 400 boards on every run, so a board number in a failure
    // message can be found again.
    std::mt19937 random(2024);
    int wide_fills = 0; // fills that reached beyond 20 squares
    for (int board = 0; board < 400; board++) {
        int16_t c = static_cast<int16_t>(1 + random() % 30), r = static_cast<int16_t>(1 + random() % 28);
        make_board(c, r);
        // At most a sixth of the squares are mined, up to 140 on a 30 x 28 board, which leaves
        // regions of 0 for the fill.
        int mines = static_cast<int>(random() % (c * r / 6 + 1));
        for (int i = 0; i < mines; i++) {
            // Collisions are drawn again, so feed spares.
            random_values.push_back(static_cast<int16_t>(random() % 32768));
            random_values.push_back(static_cast<int16_t>(random() % 32768));
        }
        for (int i = 0; i < 4000; i++) {
            random_values.push_back(static_cast<int16_t>(random() % 32768));
        }
        new_field(static_cast<int16_t>(mines));
        // Marks of both kinds and squares opened before, mines and not.
        for (cell& square : storage) {
            // About one square in twenty gets a mine mark, one a possible-mine mark, and one is
            // already open. Mines are not opened, but mine marks fall on any square, right or
            // wrong.
            unsigned roll = random() % 20;
            square.mark = roll == 0 ? MARK_MINE : roll == 1 ? MARK_MAYBE : MARK_NONE;
            square.opened = roll == 2 && square.content != MINE ? 1 : 0;
        }
        int16_t sc = 0, sr = 0;
        // Looks for a square with content 0. If 100 tries find none, the last one tried is opened
        // anyway, and the rule and the field must still agree on it.
        for (int tries = 0; tries < 100; tries++) {
            sc = static_cast<int16_t>(random() % c);
            sr = static_cast<int16_t>(random() % r);
            if (cell_at(sc, sr).content == 0) {
                break;
            }
        }
        // Copied after the marks are set and before open_square changes the cells, so both sides
        // start from the same board. Neither records the starting square as sunken.
        std::vector<cell> copy = storage;
        std::vector<drawing> expected;
        open_by_the_rule(copy, sc, sr, expected);
        drawn.clear();
        open_square(sc, sr);
        wide_fills += expected.size() > 20;
        ASSERT_EQ(drawn, expected) << "board " << board << ": " << c << " x " << r << " from " << sc << "," << sr;
        for (size_t i = 0; i < storage.size(); i++) {
            ASSERT_EQ(storage[i].opened, copy[i].opened) << "board " << board << " cell " << i;
        }
    }
    EXPECT_GT(wide_fills, 200) << "the boards must give the fill room to run";
}

TEST(OpenSquare, ACornerLooksOnlyAtItsThreeNeighbours)
{
    make_board(3, 3);
    feed({{2, 0}, {0, 2}, {2, 2}});
    new_field(3);
    // (0, 0) is 0, its neighbours (1, 0), (0, 1), (1, 1) all carry counts.
    press_and_open(0, 0);
    std::vector<std::pair<int16_t, int16_t>> expected = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    EXPECT_EQ(sunken_order(), expected);
    EXPECT_EQ(closed_safe, 6 - 4);
}

TEST(OpenSquare, TheLargestBoardOpensWholeFromAnySquare)
{
    for (auto [c, r] : {std::pair<int16_t, int16_t>{0, 0}, {29, 27}, {15, 13}}) {
        make_board(30, 28);
        new_field(0);
        press_and_open(c, r);
        EXPECT_EQ(closed_safe, 0);
        EXPECT_EQ(sunken_order().size(), 840u);
        for (const cell& square : storage) {
            ASSERT_EQ(square.opened, 1);
        }
    }
}

TEST(OpenSquare, MineMarksStopTheFillPossibleMineMarksDoNot)
{
    make_board(4, 1);
    new_field(0);
    cell_at(1, 0).mark = MARK_MINE;
    cell_at(3, 0).mark = MARK_MAYBE;
    // The only way from (2, 0) to (0, 0) on a single row is through the marked square.
    press_and_open(2, 0);
    EXPECT_EQ(cell_at(1, 0).opened, 0) << "a mine mark keeps its square closed, mine or not";
    EXPECT_EQ(cell_at(1, 0).mark, MARK_MINE);
    EXPECT_EQ(cell_at(3, 0).opened, 1);
    EXPECT_EQ(cell_at(3, 0).mark, MARK_MAYBE) << "opening leaves the mark value in the record";
    EXPECT_EQ(cell_at(0, 0).opened, 0) << "the marked square cut the fill off";
}

TEST(OpenSquare, AMineSquareShowsTheBlankCode)
{
    make_board(2, 1);
    feed({{1, 0}});
    new_field(1);
    press_and_open(1, 0);
    EXPECT_EQ(cell_at(1, 0).opened, 1);
    // An opened mine goes to draw_count with its content, like a number, and since that is not 0
    // the fill does not spread to (0, 0).
    EXPECT_EQ(drawn.back(), (drawing{'c', 1, 0, MINE}));
    EXPECT_EQ(cell_at(0, 0).opened, 0);
}

TEST(OpenSurrounding, MarksMustMatchTheCount)
{
    make_board(3, 3);
    feed({{2, 2}});
    new_field(1);
    press_and_open(1, 1);
    drawn.clear();
    EXPECT_EQ(open_surrounding(1, 1), 0) << "no mark around a 1";
    cell_at(0, 0).mark = MARK_MINE;
    cell_at(2, 0).mark = MARK_MINE;
    EXPECT_EQ(open_surrounding(1, 1), 0) << "two marks around a 1";
    EXPECT_TRUE(drawn.empty());
}

TEST(OpenSurrounding, RightMarkOpensTheRestInOrder)
{
    make_board(3, 3);
    feed({{2, 2}});
    new_field(1);
    press_and_open(1, 1);
    cell_at(2, 2).mark = MARK_MINE;
    drawn.clear();
    EXPECT_EQ(open_surrounding(1, 1), 0);
    // The whole list comes from the first neighbour: (0, 0) is 0 and its fill reaches all the
    // others, so the remaining directions find nothing left to open.
    std::vector<std::pair<int16_t, int16_t>> expected = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 2}, {1, 2}};
    EXPECT_EQ(sunken_order(), expected);
    EXPECT_EQ(closed_safe, 0);
    EXPECT_EQ(cell_at(2, 2).opened, 0);
}

TEST(OpenSurrounding, WrongMarkOpensTheMineAndSaysSo)
{
    make_board(3, 3);
    feed({{2, 2}});
    new_field(1);
    press_and_open(1, 1);
    cell_at(0, 0).mark = MARK_MINE;
    drawn.clear();
    // Only the number of marks is compared with the count, not their places, so one wrong mark
    // beside a 1 is enough to start opening. The unmarked mine is opened last and the result
    // becomes 1.
    EXPECT_EQ(open_surrounding(1, 1), 1);
    std::vector<std::pair<int16_t, int16_t>> expected = {{1, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}};
    EXPECT_EQ(sunken_order(), expected);
    EXPECT_EQ(cell_at(0, 0).opened, 0);
    EXPECT_EQ(cell_at(0, 0).mark, MARK_MINE);
    EXPECT_EQ(cell_at(2, 2).opened, 1);
}

TEST(OpenSurrounding, EveryMineOpenedCountsAndEdgesAreRespected)
{
    // Two wrong marks next to a 2 on the top edge: both mines get opened.
    make_board(3, 2);
    feed({{0, 1}, {2, 1}});
    new_field(2);
    press_and_open(1, 0);
    ASSERT_EQ(cell_at(1, 0).content, 2);
    cell_at(0, 0).mark = MARK_MINE;
    cell_at(2, 0).mark = MARK_MINE;
    // The result is a flag, not a tally: it is 1 although two mines are opened.
    EXPECT_EQ(open_surrounding(1, 0), 1);
    EXPECT_EQ(cell_at(0, 1).opened, 1);
    EXPECT_EQ(cell_at(2, 1).opened, 1);
    EXPECT_EQ(cell_at(1, 1).opened, 1);
}
