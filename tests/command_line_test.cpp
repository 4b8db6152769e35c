// The command line and the board's geometry on both screens: which numbers
// are read, how they wrap, what falls back to the default, and what is
// refused with the usage text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "field/field.h"
#include "hosts/scripted/scripted_host.h"
#include "support/usage_text.h"

namespace {

// Starts the whole program through the scripted host with one argument list after another and
// compares the outcome with fixed numbers. A list that starts a game is judged by the globals it
// leaves behind, such as columns, board_top and mine_count; a refused one by its exit status and
// console text. Every run is preceded by scripted_setup, which is also where the screen type is
// chosen. The number reader is called directly as well, without a run.
struct geometry_case {
    std::vector<std::string> args; // after the program's name
    host_adapter adapter;
    // Expected values, signed so that mine_count can hold a negative or wrapped count such as
    // -32758.
    int16_t columns, rows, board_top, mine_count;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// geometry_case. The quotes keep a leading blank visible, as in ' 7'.
void PrintTo(const geometry_case& c, std::ostream* out)
{
    *out << (c.adapter == HOST_ADAPTER_VGA ? "VGA" : "EGA");
    for (const std::string& arg : c.args) {
        *out << " '" << arg << "'";
    }
}

class Geometry : public testing::TestWithParam<geometry_case> {};

constexpr host_adapter VGA_ = HOST_ADAPTER_VGA;
constexpr host_adapter EGA_ = HOST_ADAPTER_EGA;

} // namespace

TEST_P(Geometry, BoardFromTheArguments)
{
    const geometry_case& c = GetParam();
    scripted_options options;
    options.adapter = c.adapter;
    scripted_setup(options);
    std::vector<std::string> args = {"minehunt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    scripted_result result = scripted_run(args);
    // Only a run that got past the argument checks has a board to compare, so a refusal ends the
    // test here and prints the console text.
    ASSERT_FALSE(result.exited) << "status " << result.status << ": " << result.console;
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(board_left, 100);
    EXPECT_EQ(board_top, c.board_top);
    EXPECT_EQ(mine_count, c.mine_count);
    EXPECT_EQ(screen_maxy, c.adapter == VGA_ ? 479 : 349);
    ASSERT_NE(field, nullptr);
    // The field holds exactly columns x rows cells: the last one is usable.
    field[columns * rows - 1].mark = MARK_MAYBE;
}

// Squares are 15 pixels high and the board is centred, rounding down: 27 rows on VGA leave 480 -
// 405 = 75, so the top is 37. A mine count of 0 or none means 16 percent of the squares, rounded
// down: 29 x 28 = 812 gives 129. Negative counts are kept, but zero, negative or too many columns
// become 30. Four arguments give the default board.
INSTANTIATE_TEST_SUITE_P(CommandLine, Geometry, testing::Values(
    geometry_case{{}, VGA_, 30, 28, 30, 134},
    geometry_case{{}, EGA_, 30, 20, 25, 96},
    geometry_case{{"0", "0", "0"}, VGA_, 30, 28, 30, 134},
    geometry_case{{"0", "0", "0"}, EGA_, 30, 20, 25, 96},
    geometry_case{{"40"}, VGA_, 30, 28, 30, 134},
    geometry_case{{"30"}, VGA_, 30, 28, 30, 134},
    geometry_case{{"29"}, VGA_, 29, 28, 30, 129},
    geometry_case{{"10", "10"}, VGA_, 10, 10, 165, 16},
    geometry_case{{"30", "27"}, VGA_, 30, 27, 37, 129},
    geometry_case{{"30", "28"}, VGA_, 30, 28, 30, 134},
    geometry_case{{"30", "20"}, EGA_, 30, 20, 25, 96},
    geometry_case{{"30", "19"}, EGA_, 30, 19, 32, 91},
    geometry_case{{"5", "1"}, EGA_, 5, 1, 167, 0},
    geometry_case{{"10", "abc"}, VGA_, 10, 28, 30, 44},
    geometry_case{{"10", "-3", "5"}, VGA_, 10, 28, 30, 5},
    geometry_case{{"5", "5", "5", "5"}, VGA_, 30, 28, 30, 134},
    geometry_case{{"2", "3"}, VGA_, 2, 3, 217, 0},
    geometry_case{{"7", "1"}, VGA_, 7, 1, 232, 1},
    geometry_case{{"5", "5", "-1"}, VGA_, 5, 5, 202, -1},
    geometry_case{{"2", "2", "4"}, VGA_, 2, 2, 225, 4},
    geometry_case{{"65541"}, VGA_, 5, 28, 30, 22},              // wraps to 5
    geometry_case{{"65536"}, VGA_, 30, 28, 30, 134},            // wraps to 0
    geometry_case{{"10", "65546"}, VGA_, 10, 10, 165, 16},      // the second number wraps too
    geometry_case{{"10", "10", "65535"}, VGA_, 10, 10, 165, -1}, // reads as -1
    geometry_case{{"10", "10", "32778"}, VGA_, 10, 10, 165, -32758}, // a negative count is used as it is
    geometry_case{{"12abc", " 7", "+3"}, VGA_, 12, 7, 187, 3},
    geometry_case{{"99999999999999999999"}, VGA_, 30, 28, 30, 134})); // wraps to -1

// Leading blanks and one sign are accepted, reading stops at the first character that is no digit,
// and no digits at all give 0. The value is kept modulo 65536 as a signed number: 4294967301 is
// 65536 * 65536 + 5, hence 5.
TEST(ReadNumber, SixteenBitReadingRules)
{
    struct reading { const char* text; int16_t value; };
    for (reading r : {reading{"0", 0}, reading{"17", 17}, reading{"  \t42", 42}, reading{"+9", 9},
                      reading{"-9", -9}, reading{"12x3", 12}, reading{"abc", 0}, reading{"", 0},
                      reading{"- 5", 0}, reading{"32767", 32767}, reading{"32768", -32768},
                      reading{"65535", -1}, reading{"65536", 0}, reading{"65537", 1}, reading{"-65537", -1},
                      reading{"4294967301", 5}}) {
        EXPECT_EQ(read_number(r.text), r.value) << '"' << r.text << '"';
    }
}

// The raw first character decides, so "+5" and " 5" are refused here although read_number takes
// such text and later arguments may have that form.
TEST(CommandLine, FirstArgumentMustBeginWithADigit)
{
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"x"}, {"-5"}, {"+5"}, {"/?"}, {" 5"}, {""}, {"x", "5", "5"}, {"-1", "2", "3", "4"}}) {
        scripted_setup();
        args.insert(args.begin(), "./minehunt");
        scripted_result result = scripted_run(args);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 1) << args[1];
        EXPECT_EQ(result.console, usage_text("./minehunt"));
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(scripted_frame_height(), 0) << "nothing was shown before the refusal";
    }
}

TEST(CommandLine, MoreMinesThanSquaresIsRefused)
{
    // In the last list both zeros fall back to 30 x 28, so 32767 is measured against 840 squares,
    // just as 841 is.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"2", "2", "5"}, {"1", "1", "2"}, {"30", "28", "841"}, {"0", "0", "32767"}}) {
        scripted_setup();
        args.insert(args.begin(), "minehunt");
        scripted_result result = scripted_run(args);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, 1) << args[3];
        EXPECT_EQ(result.console, usage_text("minehunt"));
    }
    // Exactly as many mines as squares is a game.
    scripted_setup();
    EXPECT_FALSE(scripted_run({"minehunt", "30", "28", "840"}).exited);
    EXPECT_EQ(mine_count, 840);
}
