/*
 * Folds a match's snapshots and cards into flags as they arrive, and judges them only in Finish.
 * The flags stick: no later message clears a noted change, gap or repeat, and only the first gap
 * and the first repeat keep their number. OnSnapshot and OnCard share lastKnown_ and
 * mayMoveAhead_, so messages must be fed in the order they arrived.
 */
#include "protocol/card_sequence/card_sequence_verifier.hpp"

#include <algorithm>

#include "protocol/card_sequence/card_sequence.hpp"

namespace velmora::networking {
namespace {

// Lengths are compared too, and order counts: the same seeds in another order are a difference.
bool SameSeeds(const std::vector<ClientSeedSnapshot>& a, const std::vector<ClientSeedSnapshot>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.color == y.color && x.seed == y.seed;
    });
}

}  // namespace

void CardSequenceVerifier::SetLocalSeat(std::string userId, std::string clientSeed) {
    localUserId_ = std::move(userId);
    localSeed_ = std::move(clientSeed);
}

void CardSequenceVerifier::SetSeedSent(std::string clientSeed, std::string commitmentBeforeSeed) {
    localSeed_ = std::move(clientSeed);
    commitmentBeforeSeed_ = std::move(commitmentBeforeSeed);
}

void CardSequenceVerifier::OnSnapshot(const MatchSnapshot& snapshot) {
    // The first non-empty commitment is kept; a later snapshot with another one, or with none,
    // marks a change.
    if (commitment_.empty()) {
        commitment_ = snapshot.cardCommitment;
    } else if (snapshot.cardCommitment != commitment_) {
        commitmentChanged_ = true;
    }
    for (const PlayerSnapshot& player : snapshot.players) {
        if (!localUserId_.empty() && player.userId == localUserId_) localColor_ = player.color;
    }
    if (!snapshot.started) {
        sawBeforeStart_ = true;
        return;
    }
    // A count below the last card known keeps it: a card dealt again then shows as a repeat.
    if (snapshot.cardsDrawn > lastKnown_) {
        // With card 5 known and no rejoin, a snapshot counting 7 notes card 6 as missing; card 8
        // is then the next that fits.
        if (!mayMoveAhead_ && missingCard_ == 0) missingCard_ = lastKnown_ + 1;
        lastKnown_ = snapshot.cardsDrawn;
    }
    // Once a card has been seen, the first started snapshot after a rejoin uses up the permission
    // to move ahead.
    mayMoveAhead_ = cards_.empty();
    if (!seedsConfirmed_) {
        clientSeeds_ = snapshot.clientSeeds;
        seedsConfirmed_ = true;
    } else if (!SameSeeds(clientSeeds_, snapshot.clientSeeds)) {
        seedsChanged_ = true;
    }
}

void CardSequenceVerifier::OnCard(const CardResultMessage& card) {
    record_.Add(card.color, card.value);
    if (card.cardNumber <= 0) {
        unnumberedCard_ = true;
        return;
    }
    NoteNumber(card.cardNumber);
    // A repeated number keeps the card seen first; NoteNumber has already noted the repeat.
    cards_.try_emplace(card.cardNumber, SeenCard{card.color, card.value});
}

void CardSequenceVerifier::OnRejoin() {
    mayMoveAhead_ = true;
}

// After card 5, card 8 notes 6 as missing and card 3 is noted as a repeat. mayMoveAhead_ is not
// consulted here, so cards dealt while away must be counted by a snapshot before the next card
// arrives.
void CardSequenceVerifier::NoteNumber(int number) {
    // A number up to the last one known was dealt already, seen here or counted by a snapshot.
    if (number <= lastKnown_) {
        if (repeatedCard_ == 0) repeatedCard_ = number;
    } else if (number > lastKnown_ + 1 && missingCard_ == 0) {
        missingCard_ = lastKnown_ + 1;
    }
    lastKnown_ = number;
    mayMoveAhead_ = false;
}

std::string CardSequenceVerifier::ContinuityProblem() const {
    if (repeatedCard_ != 0) {
        return "Card check failed: card " + std::to_string(repeatedCard_) + " appears twice";
    }
    if (missingCard_ != 0) {
        return "Card check failed: card " + std::to_string(missingCard_) + " is missing";
    }
    return {};
}

void CardSequenceVerifier::SetCommitment(std::string commitment,
                                         std::vector<ClientSeedSnapshot> clientSeeds) {
    commitment_ = std::move(commitment);
    clientSeeds_ = std::move(clientSeeds);
    seedsConfirmed_ = true;
}

std::string CardSequenceVerifier::Problem() const {
    if (commitmentChanged_)
        return "Card check failed: the card commitment changed during the match";
    if (seedsChanged_) return "Card check failed: the client seeds changed after the start";
    if (!commitmentBeforeSeed_.empty() && commitmentBeforeSeed_ != commitment_) {
        return "Card check failed: the commitment shown before this device's seed is not the "
               "match's";
    }
    // The own seed can be demanded only when this client saw the match before its start, found its
    // seat in a snapshot and has a seed to compare.
    if (sawBeforeStart_ && localColor_ >= 0 && !localSeed_.empty()) {
        const auto own = std::find_if(clientSeeds_.begin(), clientSeeds_.end(),
                                      [this](const auto& s) { return s.color == localColor_; });
        if (own == clientSeeds_.end() || own->seed != localSeed_) {
            return "Card check failed: the server left out this device's card seed";
        }
    }
    return ContinuityProblem();
}

CardCheckResult CardSequenceVerifier::Finish(std::string_view matchId,
                                             std::string_view serverSeedHex) const {
    CardCheckResult result;
    result.Record = record_;
    // Missing evidence is not a failure: these returns leave the outcome at its default,
    // Unverifiable.
    if (commitment_.empty() || !seedsConfirmed_ || unnumberedCard_) {
        result.Message = "Cards not verifiable: the server did not commit to its cards";
        return result;
    }
    if (serverSeedHex.empty()) {
        result.Message = "Cards not verifiable: the server revealed no card seed";
        return result;
    }
    // From here each early return is a failure; Verified is set only after the last card has
    // matched.
    result.Result = CardCheckResult::Outcome::Failed;
    const std::string seed = CardSequence::FromHex(serverSeedHex);
    // FromHex gives an empty string for malformed digits, so the length test refuses those as
    // well.
    if (seed.size() != CardSequence::SeedBytes ||
        CardSequence::Commitment(seed, matchId) != commitment_) {
        result.Message = "Card check failed: the revealed seed does not match the commitment";
        return result;
    }
    if (std::string problem = Problem(); !problem.empty()) {
        result.Message = std::move(problem);
        return result;
    }
    std::vector<std::string> seeds;
    // The seeds go in as they are held, and CardSequence expects them in ascending colour order.
    for (const ClientSeedSnapshot& seat : clientSeeds_) seeds.push_back(seat.seed);
    const CardSequence sequence(seed, seeds);
    // The map runs by rising number, so the first mismatch is the lowest one. If card 3 of cards 1
    // to 4 differs, CardsChecked and FirstBadCard are both 3.
    for (const auto& [number, card] : cards_) {
        const int expected = sequence.Card(number);
        ++result.CardsChecked;
        if (expected != card.Value) {
            result.FirstBadCard = number;
            result.Message = "Card check failed: card " + std::to_string(number) + " was a " +
                             std::to_string(card.Value) + ", the committed sequence gives a " +
                             std::to_string(expected);
            return result;
        }
    }
    result.Result = CardCheckResult::Outcome::Verified;
    result.Message = "Cards verified";
    // Problem() has already shown that a non-empty earlier commitment equals the match's own.
    result.SeedAfterCommitment = !commitmentBeforeSeed_.empty();
    return result;
}

}  // namespace velmora::networking
