/*
 * Plays complete bot matches from a seed and checks how they end, both through PlayMatch directly
 * and through the text PrintMatch writes. The seat lists in one table feed the parameterized test
 * and are picked by index in the single tests, so reordering the table changes what those play.
 */
#include "tools/velmora-sim/sim_match.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/velmora-sim/match_report.hpp"

namespace velmora::sim {
namespace {

using core::BotDifficulty;
using core::PlayerColor;

// The name becomes the suffix of the generated test, so it must be unique and hold only characters
// GoogleTest accepts there.
struct MatchCase {
    const char* name;
    std::vector<BotSeat> seats;
};

const MatchCase kMatches[] = {
    {"EasyAgainstExpert",
     {{PlayerColor::Red, BotDifficulty::Easy}, {PlayerColor::Yellow, BotDifficulty::Expert}}},
    {"NormalAgainstHard",
     {{PlayerColor::Red, BotDifficulty::Normal}, {PlayerColor::Yellow, BotDifficulty::Hard}}},
    {"FourSeats",
     {{PlayerColor::Red, BotDifficulty::Easy},
      {PlayerColor::Green, BotDifficulty::Normal},
      {PlayerColor::Yellow, BotDifficulty::Hard},
      {PlayerColor::Blue, BotDifficulty::Expert}}},
};

class WholeMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WholeMatchTest, EndsWithASeatedWinnerWhoseFourPawnsAreHome) {
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        MatchSetup setup{GetParam().seats, core::RulesetConfig::Classic(), seed};
        int events = 0;
        int lastTurn = 0;
        // PlayMatch calls the lambda while it runs, so the counters are complete once it returns.
        const MatchResult result = PlayMatch(setup, [&](const TurnEvent& event) {
            ++events;
            // An equal number passes; only a step back to an earlier turn fails.
            EXPECT_GE(event.TurnNumber, lastTurn);
            lastTurn = event.TurnNumber;
            EXPECT_GE(event.Card, 1);
            EXPECT_LE(event.Card, 6);
        });
        // A fatal check: the lines below read the final state as that of a finished match. It also
        // ends the loop, so later seeds are not played.
        ASSERT_TRUE(result.Finished) << "seed " << seed;
        EXPECT_EQ(events, result.Turns);
        EXPECT_TRUE(result.Final.GameOver);
        EXPECT_EQ(result.Final.WinnerColor, result.Winner);
        const core::PlayerState* winner = result.Final.GetPlayer(result.Winner);
        // Must stay fatal, because the next line dereferences the pointer.
        ASSERT_NE(winner, nullptr);
        EXPECT_EQ(winner->FinishedPawns, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, WholeMatchTest, ::testing::ValuesIn(kMatches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimMatchTest, SameSeedSameMatch) {
    const MatchSetup setup{kMatches[1].seats, core::RulesetConfig::Classic(), 99};
    const MatchResult a = PlayMatch(setup);
    const MatchResult b = PlayMatch(setup);
    EXPECT_EQ(a.Turns, b.Turns);
    EXPECT_EQ(a.Winner, b.Winner);
}

TEST(SimMatchTest, TurnLimitStopsAMatchThatCannotEnd) {
    core::RulesetConfig noEntry = core::RulesetConfig::Classic();
    noEntry.EntryRoll = 7;  // no card brings a pawn out
    // The last value is the turn limit. Cards run from 1 to 6, so an entry roll of 7 is never met
    // and only the limit of 50 can stop the match.
    const MatchSetup setup{kMatches[0].seats, noEntry, 1, 50};
    const MatchResult result = PlayMatch(setup);
    EXPECT_FALSE(result.Finished);
    EXPECT_EQ(result.Turns, 50);
}

TEST(MatchReportTest, PrintsEveryTurnAndTheWinner) {
    const MatchSetup setup{kMatches[0].seats, core::RulesetConfig::Classic(), 3};
    std::ostringstream out;
    const MatchResult result = PrintMatch(out, setup);
    const std::string text = out.str();
    EXPECT_NE(text.find("card"), std::string::npos);
    EXPECT_NE(text.find(" wins after " + std::to_string(result.Turns) + " turns."),
              std::string::npos);
    // The arrow is not ASCII, so this source and the report must use the same encoding for the
    // search to match.
    EXPECT_NE(text.find("yard → 0"), std::string::npos);
}

}  // namespace
}  // namespace velmora::sim
