// The hosts' UTF-8 reading: each character of a string with the bytes it
// takes, and what is no character passed over as a whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hosts/common/utf8.h"

namespace {

struct read_case {
    const char* text;
    std::vector<int32_t> characters; // -1 for each stretch passed over
    std::vector<int> lengths;
};

TEST(Utf8, ReadsEachCharacterAndPassesOverWhatIsNone)
{
    const read_case cases[] = {
        {"", {}, {}},
        {"a7", {'a', '7'}, {1, 1}},
        {"\xC3\xA9", {0xE9}, {2}},                                       // é
        {"\xE2\x82\xAC!", {0x20AC, '!'}, {3, 1}},                        // the euro sign
        {"\xF0\x9F\x98\x80", {0x1F600}, {4}},                            // beyond 16 bits
        {"\x80x", {-1, 'x'}, {1, 1}},                                    // a stray continuation byte
        {"\xF8\x88\x80\x80\x80", {-1, -1, -1, -1, -1}, {1, 1, 1, 1, 1}}, // no lead byte of five
        {"\xE2\x82x", {-1, 'x'}, {2, 1}},                                // cut short: lead and continuation
        {"\xC3", {-1}, {1}},                                             // cut short by the end
    };
    for (const read_case& c : cases) {
        std::vector<int32_t> characters;
        std::vector<int> lengths;
        for (const char* p = c.text; *p != '\0';) {
            int length = 0;
            characters.push_back(utf8_next(p, &length));
            lengths.push_back(length);
            ASSERT_GT(length, 0) << c.text;
            p += length;
        }
        EXPECT_EQ(characters, c.characters) << c.text;
        EXPECT_EQ(lengths, c.lengths) << c.text;
    }
    int length = 5;
    EXPECT_EQ(utf8_next("", &length), -1);
    EXPECT_EQ(length, 0) << "the end of the string takes no byte";
}

} // namespace
