/*
 * Keeps one card verifier for one match at a time. The match id that comes with each event decides
 * whether the running verifier goes on or a fresh one takes its place. Snapshots, cards and
 * rejoins feed it; the match end asks it for the verdict, logs that and clears the id, so the next
 * event starts from nothing.
 */
#include "networking/services/match_card_check.hpp"

#include "engine/log.hpp"
#include "networking/client/client_card_seeds.hpp"

namespace velmora::networking {

void MatchCardCheck::Follow(const std::string& matchId) {
    if (matchId == matchId_) return;
    matchId_ = matchId;
    verifier_ = CardSequenceVerifier{};
}

void MatchCardCheck::OnSnapshot(const std::string& matchId, const std::string& localUserId,
                                const MatchSnapshot& snapshot) {
    if (matchId != matchId_) {
        Follow(matchId);
        // The seed this device contributed is known only once the server has taken it.
        verifier_.SetLocalSeat(localUserId, {});
    }
    verifier_.OnSnapshot(snapshot);
}

void MatchCardCheck::OnCard(const std::string& matchId, const CardResultMessage& card) {
    Follow(matchId);
    verifier_.OnCard(card);
}

void MatchCardCheck::OnRejoin(const std::string& matchId) {
    // A rejoin of a match that is not followed is ignored: no cards of it were seen, so there is
    // no sequence with a gap in it.
    if (matchId == matchId_) verifier_.OnRejoin();
}

void MatchCardCheck::OnEnded(const std::string& matchId, const MatchEndedMessage& ended) {
    Follow(matchId);
    // Without a recorded commitment the verifier gets no seed of this device, and Finish judges
    // without it.
    if (const std::string& seen = ClientCardSeeds::CommitmentBeforeSeed(matchId); !seen.empty()) {
        verifier_.SetSeedSent(ClientCardSeeds::For(matchId), seen);
    }
    last_ = verifier_.Finish(matchId, ended.serverSeed);
    if (last_->Result == CardCheckResult::Outcome::Failed) {
        engine::Log().warn("Card check of match {}: {}", matchId, last_->Message);
    } else {
        engine::Log().info("Card check of match {}: {} ({} cards{})", matchId, last_->Message,
                           last_->CardsChecked,
                           last_->SeedAfterCommitment
                               ? "; this device's seed was sent after the commitment was seen"
                               : "");
    }
    for (const std::string& line : last_->Record.Lines()) {
        engine::Log().info("Card record of match {}: {}", matchId, line);
    }
    // The verdict stays in last_ for LastResult(), while the empty id makes any later match, even
    // one with the same id, begin with a fresh verifier.
    matchId_.clear();
    verifier_ = CardSequenceVerifier{};
}

void MatchCardCheck::OnLeft(const std::string& matchId) {
    engine::Log().info("Card check of match {}: left before its end", matchId);
    // The verdict of an earlier match goes too, or LastResult() would show it for the match just
    // left.
    last_.reset();
    matchId_.clear();
    verifier_ = CardSequenceVerifier{};
}

}  // namespace velmora::networking
