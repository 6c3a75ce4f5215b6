/*
 * Plays a whole match by the game rules, exports it, spoils one thing in the export and checks the
 * verdict that PrintVerification prints. StoredMatch builds the honest export from a fixed seed,
 * so each run yields the same match and the cases can rely on positions in it. The parameterised
 * test spoils a two-player match in one way per case; the last test gives each card of a
 * four-player match to each other colour in turn.
 */
#include "tools/velmora-sim/match_verify.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "core/turn_flow.hpp"
#include "protocol/card_sequence/card_sequence.hpp"

namespace velmora::sim {
namespace {

using core::PlayerColor;
using networking::CardCheckResult;
using networking::CardSequence;
using networking::MatchCardExport;

// The words and numbers one after another (GCC 12 warns falsely on chains of string +).
template <class... Parts>
std::string Say(const Parts&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

// A stored match played by the rules from its committed sequence, as the server deals it:
// every card drawn in its colour's turn, every playable card played with its pawn furthest
// ahead. In a four-player match Green gives up (between two turns) after card 30.
MatchCardExport StoredMatch(const std::string& mode = "one_vs_one") {
    MatchCardExport match{.matchId = "m_stored", .status = "finished", .mode = mode};
    const std::string seed(CardSequence::SeedBytes, '\x2a');
    // The commitment is made from the seed and the match id together. The export carries it beside
    // the revealed seed, so the verifier can compare the two.
    match.cardCommitment = CardSequence::Commitment(seed, match.matchId);
    match.serverSeed = CardSequence::ToHex(seed);
    const bool four = mode == "four_player";
    const std::vector<int> colors = four ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 2};
    std::vector<core::PlayerState> players;
    std::vector<std::string> seeds;
    for (const int color : colors) {
        const bool givesUp = four && color == 1;
        match.seats.push_back({.color = color,
                               .team = color,
                               .surrendered = givesUp,
                               .surrenderedAfterCard = givesUp ? 30 : -1});
        match.clientSeeds.push_back({color, color == 0 ? "aa" : ""});
        // The sequence below is built from these seeds in seat order, and the export lists the
        // same ones, so the same cards can be dealt again from it.
        seeds.push_back(match.clientSeeds.back().seed);
        core::PlayerState player;
        player.UserId = Say("u", color);
        player.Color = core::ColorFromInt(color);
        player.Team = color;
        players.push_back(player);
    }
    const CardSequence sequence(seed, seeds);
    const core::RulesetConfig rules;
    core::MatchState state = core::TurnFlow::CreateMatch(
        match.matchId, four ? core::MatchMode::FourPlayer : core::MatchMode::OneVsOne,
        std::move(players), rules);
    core::TurnFlow::BeginTurn(state, state.TurnColor);
    // The match normally ends at the break below; 2000 only bounds the loop. Numbers start at 1,
    // so card n lies at cards[n - 1].
    for (int number = 1; number <= 2000; ++number) {
        // Green's surrender is exported as after card 30, so it must take effect before card 31 is
        // dealt. If Green is on turn, the turn has to move on here, before the colour of the next
        // draw is read; otherwise Green would draw once more.
        if (four && number == 31) {
            state.GetPlayer(PlayerColor::Green)->Surrendered = true;
            if (state.TurnColor == PlayerColor::Green) {
                core::TurnFlow::BeginTurn(
                    state, core::LudoRules::NextActiveColor(state, PlayerColor::Green));
            }
        }
        const PlayerColor color = state.TurnColor;
        const int value = sequence.Card(number);
        match.cards.push_back({number, core::ToInt(color), value});
        match.cardsDrawn = number;
        core::TurnFlow::RecordDraw(state, value);
        const core::DrawOutcome outcome = core::TurnFlow::ResolveDraw(state, rules, color, value);
        // A passed card is exported without a move, which gives the cases their unplayed cards.
        // The search below needs at least one legal move, as max_element's result on an empty list
        // cannot be read.
        if (outcome.PassesTurn()) {
            core::TurnFlow::BeginTurn(state, core::TurnFlow::NextTurnAfterPass(state));
            continue;
        }
        // Of pawns equally far ahead, max_element takes the first in the list.
        const core::MoveOption move = *std::max_element(
            outcome.LegalMoves.begin(), outcome.LegalMoves.end(),
            [](const auto& a, const auto& b) { return a.FromProgress < b.FromProgress; });
        const core::MoveResolution resolution =
            core::LudoRules::ApplyMove(state, rules, move, value);
        match.moves.push_back({.v = 1,
                               .color = core::ToInt(color),
                               .pawnIndex = move.PawnIndex,
                               .from = move.FromProgress,
                               .to = move.ToProgress,
                               .roll = value,
                               .finish = move.Finishes,
                               .cardNumber = number});
        if (resolution.MatchEnded) break;
        core::TurnFlow::BeginTurn(state, core::TurnFlow::NextTurnAfterMove(state, resolution));
    }
    return match;
}

bool Played(const MatchCardExport& match, int number) {
    return std::any_of(match.moves.begin(), match.moves.end(),
                       [number](const auto& move) { return move.cardNumber == number; });
}

// The number of the first card in the middle of the match that is (or is not) played.
int MiddleCard(const MatchCardExport& match, bool played) {
    // Starts at half the cards, 50 of 100, and goes up without a limit, so the match must hold a
    // card of the wanted kind from there on.
    for (int number = static_cast<int>(match.cards.size()) / 2;; ++number) {
        if (Played(match, number) == played) return number;
    }
}

// Gives an index into `moves`. For a card that no move names it is moves.size(), which a caller
// must test for unless it knows that the card was played.
std::size_t MoveOf(const MatchCardExport& match, int number) {
    return static_cast<std::size_t>(
        std::find_if(match.moves.begin(), match.moves.end(),
                     [number](const auto& move) { return move.cardNumber == number; }) -
        match.moves.begin());
}

std::string Colour(int color) {
    static const char* kNames[] = {"Red", "Green", "Yellow", "Blue"};
    return kNames[color];
}

std::string Verdict(const MatchCardExport& match) {
    std::ostringstream out;
    PrintVerification(out, networking::ToBody(match));
    return out.str();
}

struct StoredCase {
    const char* name;
    // Spoils the export and gives the start of the verdict that it must print.
    std::function<std::string(MatchCardExport&)> spoil;
};

class MatchVerifyTest : public testing::TestWithParam<StoredCase> {};

TEST_P(MatchVerifyTest, PrintsTheVerdict) {
    MatchCardExport match = StoredMatch();
    // The cases use positions such as cards[11] and the middle of the match, so a match too short
    // for them stops the test here.
    ASSERT_GT(match.cards.size(), 60u);
    const std::string verdict = GetParam().spoil(match);
    std::ostringstream out;
    const bool verified = PrintVerification(out, networking::ToBody(match));
    EXPECT_EQ(verified, verdict == "Cards verified");
    // The verdict must start a line after the first. A case gives only its beginning, so details
    // that follow are not compared.
    EXPECT_NE(out.str().find("\n" + verdict), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Exports, MatchVerifyTest,
    testing::Values(
        StoredCase{"Honest", [](auto&) { return std::string("Cards verified"); }},
        StoredCase{"ChangedCard",
                   [](auto& m) {
                       // This gives another value from 1 to 6, as 3 to 4 or 6 to 1. Index 11 holds
                       // card 12.
                       m.cards[11].value = m.cards[11].value % 6 + 1;
                       return std::string("Card check failed: card 12 was a ");
                   }},
        StoredCase{"OtherSeed",
                   [](auto& m) {
                       m.serverSeed = CardSequence::NewClientSeed();
                       return std::string(
                           "Card check failed: the revealed seed does not match the commitment");
                   }},
        StoredCase{"LastMoveWithoutItsCard",
                   [](auto& m) {
                       m.moves.back().roll = m.moves.back().roll % 6 + 1;
                       return Say("Card check failed: move ", m.moves.size(),
                                  " was played with a ");
                   }},
        StoredCase{"UnplayedCardCutOut",
                   [](auto& m) {
                       const int number = MiddleCard(m, false);
                       // The card was not played, so no move refers to it: the gap must be noticed
                       // from the cards themselves.
                       m.cards.erase(m.cards.begin() + number - 1);
                       return Say("Card check failed: card ", number, " is missing");
                   }},
        StoredCase{"LastCardCutOut",
                   [](auto& m) {
                       // `cardsDrawn` keeps the full count, which shows that a card is missing
                       // from the end, where no later number reveals a gap.
                       m.cards.pop_back();
                       return Say("Card check failed: card ", m.cardsDrawn, " is missing");
                   }},
        StoredCase{"CardRepeated",
                   [](auto& m) {
                       const int number = MiddleCard(m, false);
                       m.cards.insert(m.cards.begin() + number, m.cards[number - 1]);
                       return Say("Card check failed: card ", number, " appears twice");
                   }},
        StoredCase{"PlayedCardMovedToTheOtherColour",
                   [](auto& m) {
                       const int number = MiddleCard(m, true);
                       auto& card = m.cards[number - 1];
                       const int drawer = card.color;
                       // 2 - drawer swaps Red (0) and Yellow (2). The move is changed along with
                       // the card, so the two agree and the false colour shows only against the
                       // turn order.
                       card.color = 2 - drawer;
                       m.moves[MoveOf(m, number)].color = card.color;
                       return Say("Card check failed: card ", number, " was drawn by ",
                                  Colour(drawer), ", the export gives it to ", Colour(card.color));
                   }},
        StoredCase{"MoveNamesAnotherColoursCard",
                   [](auto& m) {
                       // Looks for a move whose preceding card was left unplayed by another
                       // colour. Lowering its number by one then names a card that no other move
                       // names, so the colour is wrong and not the count of uses. With move 1 on
                       // card 3, card 4 drawn by the other colour and move 2 on card 5, move 2
                       // comes to name card 4.
                       std::size_t move = 1;
                       while (m.moves[move].cardNumber - 1 == m.moves[move - 1].cardNumber ||
                              m.cards[m.moves[move].cardNumber - 2].color == m.moves[move].color) {
                           ++move;
                       }
                       const int named = --m.moves[move].cardNumber;
                       return Say("Card check failed: move ", move + 1, " is ",
                                  Colour(m.moves[move].color), "'s, but names card ", named,
                                  ", which ", Colour(m.cards[named - 1].color), " drew");
                   }},
        StoredCase{"TwoMovesNameOneCard",
                   [](auto& m) {
                       m.moves[20].cardNumber = m.moves[19].cardNumber;
                       return Say("Card check failed: card ", m.moves[19].cardNumber,
                                  " is named by moves 20 and 21");
                   }},
        StoredCase{"MoveOfAnOlderExport",
                   [](auto& m) {
                       // 0 means that the move names no card; such an export is reported as not
                       // verifiable, not as failed.
                       for (auto& move : m.moves) move.cardNumber = 0;
                       return std::string("Cards not verifiable: move 1 names no card");
                   }}),
    [](const testing::TestParamInfo<StoredCase>& info) { return info.param.name; });

TEST(MatchVerifyColoursTest, EveryCardGivenToAnotherColourIsRefusedByItsNumber) {
    const MatchCardExport honest = StoredMatch("four_player");
    ASSERT_NE(Verdict(honest).find("\nCards verified"), std::string::npos) << Verdict(honest);
    MatchCardExport untimed = honest;
    // seats[1] is Green, still marked as surrendered but without the card it left after; the
    // verifier must accept the turns all the same.
    untimed.seats[1].surrenderedAfterCard = -1;
    EXPECT_NE(Verdict(untimed).find("\nCards verified"), std::string::npos)
        << "a surrender stored without its time: " << Verdict(untimed);
    for (const auto& card : honest.cards) {
        for (const int other : {0, 1, 2, 3}) {
            if (other == card.color) continue;
            MatchCardExport spoiled = honest;
            spoiled.cards[card.cardNumber - 1].color = other;
            const std::size_t move = MoveOf(spoiled, card.cardNumber);
            // An unplayed card has no move to change. A played one takes its move along, so card
            // and move still agree and the refusal has to come from the turn order.
            if (move < spoiled.moves.size()) spoiled.moves[move].color = other;
            const std::string verdict = Verdict(spoiled);
            EXPECT_NE(
                verdict.find(Say("\nCard check failed: card ", card.cardNumber, " was drawn by ")),
                std::string::npos)
                << "card " << card.cardNumber << " given to " << Colour(other) << ": " << verdict;
        }
    }
}

}  // namespace
}  // namespace velmora::sim
