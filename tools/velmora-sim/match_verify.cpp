/*
 * Checks an exported match in two stages and prints the verdict. VerifyMatch first feeds the cards
 * to a CardSequenceVerifier, which needs the commitment before the cards and the server seed at
 * the end. If that succeeds, the moves are matched against the drawn cards, and a mismatch turns
 * the result into a failure.
 */
#include "tools/velmora-sim/match_verify.hpp"

#include <fmt/format.h>

namespace velmora::sim {
namespace {

using networking::CardCheckResult;

// The first move whose card was not drawn, in order, by its colour; 0 when every one was.
int FirstUnbackedMove(const networking::MatchCardExport& match) {
    // The index into the cards only goes forward, so one pass covers both lists and cards that led
    // to no move are skipped. For cards red 3, red 5 and moves red 5, red 3, the first move takes
    // the second card, the second move finds none left, and 2 is returned.
    std::size_t next = 0;
    for (std::size_t move = 0; move < match.moves.size(); ++move) {
        const auto& played = match.moves[move];
        while (next < match.cards.size() && (match.cards[next].color != played.color ||
                                             match.cards[next].value != played.roll)) {
            ++next;
        }
        // Moves are counted from 1 here, which leaves 0 free to mean that nothing was found.
        if (next == match.cards.size()) return static_cast<int>(move) + 1;
        // Stepping past the matched card keeps it from backing a second move.
        ++next;
    }
    return 0;
}

}  // namespace

CardCheckResult VerifyMatch(const networking::MatchCardExport& match) {
    networking::CardSequenceVerifier verifier;
    verifier.SetCommitment(match.cardCommitment, match.clientSeeds);
    for (const auto& card : match.cards) {
        verifier.OnCard({.color = card.color, .value = card.value, .cardNumber = card.cardNumber});
    }
    CardCheckResult result = verifier.Finish(match.matchId, match.serverSeed);
    // Any other outcome goes back untouched, so the verifier's own message is kept.
    if (result.Result != CardCheckResult::Outcome::Verified) return result;
    if (const int move = FirstUnbackedMove(match)) {
        result.Result = CardCheckResult::Outcome::Failed;
        result.Message = fmt::format(
            "Card check failed: move {} was played with a {} that its colour never drew", move,
            match.moves[move - 1].roll);
    }
    return result;
}

bool PrintVerification(std::ostream& out, std::string_view exportJson) {
    const auto match = networking::ParseBody<networking::MatchCardExport>(exportJson);
    const CardCheckResult result = VerifyMatch(match);
    out << fmt::format("match {} ({}): {} cards, {} moves\n", match.matchId, match.status,
                       match.cards.size(), match.moves.size());
    out << result.Message << "\n";
    for (const std::string& line : result.Record.Lines()) out << "  " << line << "\n";
    return result.Result == CardCheckResult::Outcome::Verified;
}

}  // namespace velmora::sim
