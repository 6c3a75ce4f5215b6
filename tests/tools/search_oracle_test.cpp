#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tools/velmora-sim/oracle.hpp"
#include "tools/velmora-sim/oracle_json.hpp"
#include "tools/velmora-sim/sim_match.hpp"

namespace velmora::sim {
namespace {

using core::BotDifficulty;
using core::PlayerColor;

struct SearchCase {
    const char* name;
    std::vector<BotSeat> seats;
    std::uint64_t seed;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

const SearchCase kCases[] = {
    {"MasterAgainstExpert",
     {{PlayerColor::Red, BotDifficulty::Master}, {PlayerColor::Yellow, BotDifficulty::Expert}},
     3},
    {"FourSeats",
     {{PlayerColor::Red, BotDifficulty::Expert},
      {PlayerColor::Green, BotDifficulty::Master},
      {PlayerColor::Yellow, BotDifficulty::Normal},
      {PlayerColor::Blue, BotDifficulty::Hard}},
     8},
};

OrderedJson MoveList(const std::vector<core::MoveOption>& moves) {
    OrderedJson list = OrderedJson::array();
    for (const core::MoveOption& move : moves) list.push_back(ToJson(move));
    return list;
}

class SearchOracleTest : public ::testing::TestWithParam<SearchCase> {};

// Every turn the Master's search weighs, inside its tree and at the root, lists exactly the
// moves the oracle gives for that position, and every move played is one of the root's.
TEST_P(SearchOracleTest, EveryVisitedTurnListsTheOraclesMoves) {
    const SearchCase& c = GetParam();
    long visited = 0;
    std::vector<core::MoveOption> rootMoves;
    const MatchSetup setup{c.seats, core::RulesetConfig::Classic(), c.seed};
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
        const auto answer = OrderedJson::parse(AnswerOracleLine(query.dump()));
        ASSERT_TRUE(answer.contains("moves")) << answer.dump();
        ASSERT_EQ(answer["moves"], MoveList(moves)) << query.dump();
    };
    long searchedMoves = 0;
    const MatchResult result = PlayMatch(
        setup,
        [&](const TurnEvent& event) {
            if (event.Kind != TurnKind::Move || rootMoves.empty()) return;
            if (rootMoves.front().Color != event.Color) return;
            EXPECT_NE(std::find(rootMoves.begin(), rootMoves.end(), event.Resolution.Move),
                      rootMoves.end());
            rootMoves.clear();
            ++searchedMoves;
        },
        visitor);
    EXPECT_TRUE(result.Finished);
    EXPECT_GT(searchedMoves, 10);
    EXPECT_GT(visited, 1000);
}

INSTANTIATE_TEST_SUITE_P(Matches, SearchOracleTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::sim
