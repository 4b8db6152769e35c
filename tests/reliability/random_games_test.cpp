// Seeded random games on the scripted host: random boards (small mostly,
// some of any size up to the full screen), random clicks, marks, both-button
// clicks, moves, raw button changes, keys and pauses, with the invariants of
// checked_play.h looked at before every input moment.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "reliability/checked_play.h"

namespace {

constexpr int GAMES_PER_BLOCK = 250;

// The bytes of one game: a random header and 8 to 39 bytes of actions
// (some 4 to 16 actions). Taken straight from the engine's output, which the
// standard fixes, so a seed gives the same game with any library.
std::vector<uint8_t> game_bytes(uint32_t seed)
{
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(static_cast<size_t>(6 + 8 + generator() % 32));
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(generator() >> 24);
    }
    return bytes;
}

std::string hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t b : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

class RandomGames : public testing::TestWithParam<int> {};

} // namespace

TEST_P(RandomGames, InvariantsHoldAfterEveryInput)
{
    int wins = 0, losses = 0, key_endings = 0, checks = 0;
    uint32_t first = static_cast<uint32_t>(GetParam() * GAMES_PER_BLOCK);
    for (uint32_t seed = first; seed < first + GAMES_PER_BLOCK; seed++) {
        std::vector<uint8_t> bytes = game_bytes(seed);
        checked_play_report report = checked_play(bytes.data(), bytes.size());
        if (!report.faults.empty()) {
            std::string faults;
            for (const std::string& fault : report.faults) {
                faults += "\n  " + fault;
            }
            // The bytes, as a file (xxd -r -p), replay the game in the input fuzz target.
            ADD_FAILURE() << "seed " << seed << ", " << report.setup << faults << "\n  bytes " << hex(bytes);
            return;
        }
        wins += report.wins;
        losses += report.losses;
        key_endings += report.key_endings;
        checks += report.checks;
    }
    // The games must reach every kind of ending, or they prove little.
    EXPECT_GT(wins, 0);
    EXPECT_GT(losses, 0);
    EXPECT_GT(key_endings, 0);
    RecordProperty("checks", checks);
    RecordProperty("wins", wins);
    RecordProperty("losses", losses);
}

// Blocks of seeds, so CTest can run them side by side.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomGames, testing::Range(0, 8));
