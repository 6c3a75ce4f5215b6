/*
 * Puts a stored match through its checks in turn and returns the first refusal. The order matters:
 * CardSequenceVerifier establishes that the card numbers run from 1 without a gap, and
 * FirstMoveOutOfOrder that the moves' card numbers rise, and the turn replay at the end relies on
 * both.
 */
#include "protocol/card_sequence/stored_match_check.hpp"

#include <fmt/format.h>

#include "protocol/card_sequence/match_turn_replay.hpp"

namespace velmora::networking {
namespace {

// Only the outcome and message are replaced, so the card record and the count of checked cards
// survive a later refusal.
CardCheckResult Refused(CardCheckResult result, CardCheckResult::Outcome outcome,
                        std::string message) {
    result.Result = outcome;
    result.Message = std::move(message);
    return result;
}

// The first move that names no card, as the failure text; empty when each names one.
std::string FirstUnnumberedMove(const MatchCardExport& match) {
    for (std::size_t move = 0; move < match.moves.size(); ++move) {
        if (match.moves[move].cardNumber <= 0) {
            return fmt::format(
                "Cards not verifiable: move {} names no card (the export is "
                "older than moves that name their cards)",
                move + 1);
        }
    }
    return {};
}

// The first move whose card number does not rise above the one before, as the failure text.
std::string FirstMoveOutOfOrder(const MatchCardExport& match) {
    // For moves naming cards 4, 6 and 6 the text says that card 6 is named by moves 2 and 3,
    // counted from 1.
    for (std::size_t move = 1; move < match.moves.size(); ++move) {
        const int before = match.moves[move - 1].cardNumber;
        const int number = match.moves[move].cardNumber;
        if (number == before) {
            return fmt::format("Card check failed: card {} is named by moves {} and {}", number,
                               move, move + 1);
        }
        if (number < before) {
            return fmt::format(
                "Card check failed: move {} names card {}, older than card {} of "
                "move {}",
                move + 1, number, before, move);
        }
    }
    return {};
}

}  // namespace

CardCheckResult VerifyMatch(const MatchCardExport& match) {
    if (std::string problem = FirstUnnumberedMove(match); !problem.empty()) {
        return Refused({}, CardCheckResult::Outcome::Unverifiable, std::move(problem));
    }
    CardSequenceVerifier verifier;
    verifier.SetCommitment(match.cardCommitment, match.clientSeeds);
    for (const auto& card : match.cards) {
        // No snapshot is fed, so the numbers must start at 1: an export beginning with card 2
        // fails with card 1 missing.
        verifier.OnCard({.color = card.color, .value = card.value, .cardNumber = card.cardNumber});
    }
    CardCheckResult result = verifier.Finish(match.matchId, match.serverSeed);
    if (result.Result != CardCheckResult::Outcome::Verified) return result;
    const int last = match.cards.empty() ? 0 : match.cards.back().cardNumber;
    // The verifier cannot notice cards cut off at the end. If the export stops at card 40 but
    // counts 42 drawn, card 41 is reported missing.
    if (last < match.cardsDrawn) {
        return Refused(std::move(result), CardCheckResult::Outcome::Failed,
                       fmt::format("Card check failed: card {} is missing", last + 1));
    }
    if (std::string problem = FirstMoveOutOfOrder(match); !problem.empty()) {
        return Refused(std::move(result), CardCheckResult::Outcome::Failed, std::move(problem));
    }
    if (std::string problem = FirstTurnProblem(match); !problem.empty()) {
        return Refused(std::move(result), CardCheckResult::Outcome::Failed,
                       "Card check failed: " + problem);
    }
    return result;
}

}  // namespace velmora::networking
