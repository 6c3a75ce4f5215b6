#pragma once

#include <optional>
#include <string>

#include "protocol/card_sequence/card_sequence_verifier.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::networking {

// The card check of the online matches this client plays. MatchRealtimeService hands it
// every snapshot, card result, rejoin and match end with the match's id; at the end it checks
// the commitment, every card seen and their continuity, keeps the verdict and logs it with
// the card record.
class MatchCardCheck {
  public:
    void OnSnapshot(const std::string& matchId, const std::string& localUserId,
                    const MatchSnapshot& snapshot);
    void OnCard(const std::string& matchId, const CardResultMessage& card);
    // A rejoin was accepted (109): the cards dealt while away were not seen.
    void OnRejoin(const std::string& matchId);
    void OnEnded(const std::string& matchId, const MatchEndedMessage& ended);
    // The player surrendered and left a match that goes on: its cards cannot be checked yet,
    // and there is no verdict.
    void OnLeft(const std::string& matchId);

    // The verdict of the last match that ended; none before the first.
    const CardCheckResult* LastResult() const { return last_ ? &*last_ : nullptr; }

  private:
    void Follow(const std::string& matchId);

    std::string matchId_;
    CardSequenceVerifier verifier_;
    std::optional<CardCheckResult> last_;
};

}  // namespace velmora::networking
