#pragma once

#include <optional>
#include <string>

#include "core/match_state.hpp"
#include "core/ruleset_config.hpp"
#include "match/first_match_hints.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::presentation {

// Follows an online match's messages as far as the first-match hints need: where every pawn
// stands, whose turn it is and how many sixes in a row it has drawn, and which colour this
// device's player sits at. The server decides the rules; this only mirrors what it reports.
class OnlineHintFollower {
  public:
    explicit OnlineHintFollower(core::RulesetConfig rules = core::RulesetConfig::Classic())
        : rules_(std::move(rules)) {}

    // A full picture again; the sixes in a row start over (the snapshot does not carry them).
    void OnSnapshot(const networking::MatchSnapshot& snapshot, const std::string& ownUserId);
    void OnTurnChanged(const networking::TurnChangedMessage& message);
    // The hint the card calls for, when it is this player's.
    std::optional<FirstMatchHint> OnCard(const networking::CardResultMessage& message);
    // The hint the move calls for, when it is this player's; the pawns follow the move.
    std::optional<FirstMatchHint> OnMove(const networking::MoveAppliedMessage& message);

    int OwnColor() const { return ownColor_; }
    const core::MatchState& State() const { return state_; }

  private:
    void Place(int color, int index, int progress);

    core::RulesetConfig rules_;
    core::MatchState state_;
    int ownColor_ = -1;
};

}  // namespace velmora::presentation
