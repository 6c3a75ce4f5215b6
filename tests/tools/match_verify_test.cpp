/*
 * Checks that PrintVerification accepts an untouched export of a finished match and says what is
 * wrong with a spoilt one. Each case builds an honest match with StoredMatch, changes at most one
 * detail, turns the match into its body text and compares the outcome with the expected verdict.
 */
#include "tools/velmora-sim/match_verify.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "protocol/card_sequence/card_sequence.hpp"

namespace velmora::sim {
namespace {

using networking::CardCheckResult;
using networking::CardSequence;

// A stored two-seat match whose 40 cards come from its committed sequence; Red and Yellow
// draw in turn and each card is played as a move.
networking::MatchCardExport StoredMatch() {
    networking::MatchCardExport match{.matchId = "m_stored", .status = "finished"};
    const std::string seed = CardSequence::NewSeed();
    // Commitment, revealed seed and cards all come from the same seed, so changing one of them
    // alone breaks the agreement between them.
    match.cardCommitment = CardSequence::Commitment(seed, match.matchId);
    match.serverSeed = CardSequence::ToHex(seed);
    match.clientSeeds = {{0, "aa"}, {2, ""}};
    const CardSequence sequence(seed, {"aa", ""});
    for (int number = 1; number <= 40; ++number) {
        const int color = number % 2 == 0 ? 2 : 0;
        match.cards.push_back({number, color, sequence.Card(number)});
        match.moves.push_back({.color = color, .roll = match.cards.back().value});
    }
    return match;
}

struct StoredCase {
    const char* name;
    std::function<void(networking::MatchCardExport&)> spoil;
    std::string verdict;  // its start
};

class MatchVerifyTest : public testing::TestWithParam<StoredCase> {};

TEST_P(MatchVerifyTest, PrintsTheVerdict) {
    networking::MatchCardExport match = StoredMatch();
    GetParam().spoil(match);
    std::ostringstream out;
    const bool verified = PrintVerification(out, networking::ToBody(match));
    EXPECT_EQ(verified, GetParam().verdict == "Cards verified");
    // The leading newline demands that the verdict starts a line of its own.
    EXPECT_NE(out.str().find("\n" + GetParam().verdict), std::string::npos) << out.str();
}

// Index 11 is card 12, as cards count from 1. Taking value % 6 + 1 gives another face that is
// still in range: 3 becomes 4, 6 becomes 1. The expected texts stop before the value, which
// depends on the seed.
INSTANTIATE_TEST_SUITE_P(
    Exports, MatchVerifyTest,
    testing::Values(
        StoredCase{"Honest", [](auto&) {}, "Cards verified"},
        StoredCase{"ChangedCard", [](auto& m) { m.cards[11].value = m.cards[11].value % 6 + 1; },
                   "Card check failed: card 12 was a "},
        StoredCase{"OtherSeed", [](auto& m) { m.serverSeed = CardSequence::NewClientSeed(); },
                   "Card check failed: the revealed seed does not match the commitment"},
        StoredCase{"LastMoveWithoutItsCard",
                   [](auto& m) { m.moves[39].roll = m.moves[39].roll % 6 + 1; },
                   "Card check failed: move 40 was played with a "}),
    [](const testing::TestParamInfo<StoredCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmora::sim
