/*
 * Plays whole bot matches through PlayMatch and checks them from outside, using the callback that
 * reports each turn and the visitor that shows each position the search weighs. The visited
 * positions are sent as JSON to the oracle, so the search's move lists and the oracle's must agree
 * throughout real games. Further tests cover repeatability by seed, the turn limit and the printed
 * match report.
 */
#include "tools/velmora-sim/sim_match.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/velmora-sim/match_report.hpp"
#include "tools/velmora-sim/oracle.hpp"
#include "tools/velmora-sim/oracle_json.hpp"

namespace velmora::sim {
namespace {

using core::BotDifficulty;
using core::PlayerColor;

// The name ends up in the GoogleTest name, so it must be unique within its table and hold only
// letters, digits and underscores.
struct MatchCase {
    const char* name;
    std::vector<BotSeat> seats;
};

// Later tests pick rows 0 and 1 by index for their seats, so reordering this table changes which
// matches they play.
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
    // Twenty seeds for each row, so the three rows make 60 full matches.
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        MatchSetup setup{GetParam().seats, core::RulesetConfig::Classic(), seed};
        int events = 0;
        int lastTurn = 0;
        const MatchResult result = PlayMatch(setup, [&](const TurnEvent& event) {
            ++events;
            // The turn number may repeat from one event to the next but must not go back.
            EXPECT_GE(event.TurnNumber, lastTurn);
            lastTurn = event.TurnNumber;
            EXPECT_GE(event.Card, 1);
            EXPECT_LE(event.Card, 6);
        });
        // Stops at the first unfinished match, because the winner checks below mean nothing
        // without a winner.
        ASSERT_TRUE(result.Finished) << "seed " << seed;
        // Each counted turn must have been reported exactly once.
        EXPECT_EQ(events, result.Turns);
        EXPECT_TRUE(result.Final.GameOver);
        EXPECT_EQ(result.Final.WinnerColor, result.Winner);
        const core::PlayerState* winner = result.Final.GetPlayer(result.Winner);
        // GetPlayer returns a pointer, so this must come before the dereference below; it also
        // proves that the winner has a seat.
        ASSERT_NE(winner, nullptr);
        EXPECT_EQ(winner->FinishedPawns, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, WholeMatchTest, ::testing::ValuesIn(kMatches),
                         [](const auto& info) { return std::string(info.param.name); });

// Every row seats a Master, since it is that bot's search which feeds the visitor; a row without
// one would fail the minimum counts at the end of the test.
const MatchCase kSearchMatches[] = {
    {"MasterAgainstExpert",
     {{PlayerColor::Red, BotDifficulty::Master}, {PlayerColor::Yellow, BotDifficulty::Expert}}},
    {"FourSeats",
     {{PlayerColor::Red, BotDifficulty::Expert},
      {PlayerColor::Green, BotDifficulty::Master},
      {PlayerColor::Yellow, BotDifficulty::Normal},
      {PlayerColor::Blue, BotDifficulty::Hard}}},
};

// Gives the same shape as the oracle's "moves" value. Array comparison respects order, so both
// sides must list moves in the same sequence.
OrderedJson MoveList(const std::vector<core::MoveOption>& moves) {
    // Starts as an explicit array because a default JSON value is null, which would not equal the
    // oracle's [] when there are no moves.
    OrderedJson list = OrderedJson::array();
    for (const core::MoveOption& move : moves) list.push_back(ToJson(move));
    return list;
}

class SearchOracleTest : public ::testing::TestWithParam<MatchCase> {};

// Every turn the Master's search weighs, inside its tree and at the root, lists exactly the
// moves the oracle gives for that position, and every move played is one of the root's.
TEST_P(SearchOracleTest, EveryVisitedTurnListsTheOraclesMoves) {
    long visited = 0;
    // Carries the latest root list from the visitor to the turn callback, which checks the played
    // move against it and then empties it.
    std::vector<core::MoveOption> rootMoves;
    const MatchSetup setup{GetParam().seats, core::RulesetConfig::Classic(), 3};
    const core::SearchVisitor visitor = [&](const core::MatchState& state, PlayerColor color,
                                            int roll, const std::vector<core::MoveOption>& moves) {
        // The root is the live match with its card pending; the search's own copy of it has
        // played a move (which clears the card) before it looks at any later turn.
        if (state.HasPendingCard) rootMoves = moves;
        ++visited;
        const OrderedJson query{{"op", "legal"},
                                {"state", ToJson(state)},
                                {"color", core::ToInt(color)},
                                {"roll", roll}};
        // The position travels as text both ways, so this also exercises writing and reading the
        // state, not just move generation.
        const auto answer = OrderedJson::parse(AnswerOracleLine(query.dump()));
        ASSERT_TRUE(answer.contains("moves")) << answer.dump();
        // A failed ASSERT inside the lambda leaves only the lambda; the match itself plays on and
        // may report more failures.
        ASSERT_EQ(answer["moves"], MoveList(moves)) << query.dump();
    };
    long searchedMoves = 0;
    const MatchResult result = PlayMatch(
        setup,
        [&](const TurnEvent& event) {
            // An empty list means no search has reported a root since the last check, as when a
            // bot that does not search makes the move.
            if (event.Kind != TurnKind::Move || rootMoves.empty()) return;
            // Keeps one seat's root list from being compared with another seat's move.
            if (rootMoves.front().Color != event.Color) return;
            EXPECT_NE(std::find(rootMoves.begin(), rootMoves.end(), event.Resolution.Move),
                      rootMoves.end());
            // Without this, a later move of the same colour made without a search would be checked
            // against an old position.
            rootMoves.clear();
            ++searchedMoves;
        },
        visitor);
    EXPECT_TRUE(result.Finished);
    // The checks above run only inside callbacks, so these minimums keep the test from passing
    // when the callbacks are hardly called.
    EXPECT_GT(searchedMoves, 10);
    EXPECT_GT(visited, 1000);
}

INSTANTIATE_TEST_SUITE_P(Matches, SearchOracleTest, ::testing::ValuesIn(kSearchMatches),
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
    // The last value is the turn limit. Cards run from 1 to 6, so an EntryRoll of 7 is never met
    // and only the limit can end the match.
    const MatchSetup setup{kMatches[0].seats, noEntry, 1, 50};
    const MatchResult result = PlayMatch(setup);
    EXPECT_FALSE(result.Finished);
    EXPECT_EQ(result.Turns, 50);
}

TEST(MatchReportTest, PrintsEveryTurnAndTheWinner) {
    const MatchSetup setup{kMatches[0].seats, core::RulesetConfig::Classic(), 3};
    std::ostringstream out;
    // PrintMatch returns the result of the match it printed, which lets the turn count in the text
    // be checked without playing it again.
    const MatchResult result = PrintMatch(out, setup);
    const std::string text = out.str();
    EXPECT_NE(text.find("card"), std::string::npos);
    EXPECT_NE(text.find(" wins after " + std::to_string(result.Turns) + " turns."),
              std::string::npos);
    // Entering the board is printed as a step from the yard to progress 0, and a won match needs
    // at least one such step.
    EXPECT_NE(text.find("yard → 0"), std::string::npos);
}

}  // namespace
}  // namespace velmora::sim
