/*
 * Follows an online match from its messages, keeping just enough state to choose hints: whose turn
 * it is, the run of sixes and each pawn's progress. Moves of all players update the board, but
 * hints are returned for the own colour only. OnSnapshot has to come first, as it sets that colour
 * and the pawns.
 */
#include "match/online_hint_follower.hpp"

#include "core/board_topology.hpp"
#include "core/turn_flow.hpp"

namespace velmora::presentation {

using core::ColorFromInt;

void OnlineHintFollower::OnSnapshot(const networking::MatchSnapshot& snapshot,
                                    const std::string& ownUserId) {
    state_ = core::MatchState{};
    state_.TurnColor = ColorFromInt(snapshot.turnColor);
    // -1 matches no seat, so someone who is not among the players, or has an empty id, gets no
    // hints.
    ownColor_ = -1;
    for (const networking::PlayerSnapshot& player : snapshot.players) {
        if (!ownUserId.empty() && player.userId == ownUserId) ownColor_ = player.color;
    }
    for (const networking::PawnSnapshot& pawn : snapshot.pawns) {
        Place(pawn.color, pawn.index, pawn.progress);
    }
}

void OnlineHintFollower::OnTurnChanged(const networking::TurnChangedMessage& message) {
    // Compared before TurnColor is overwritten; a further turn of the same colour keeps its run of
    // sixes.
    if (ColorFromInt(message.color) != state_.TurnColor) state_.ConsecutiveSixes = 0;
    state_.TurnColor = ColorFromInt(message.color);
}

std::optional<FirstMatchHint> OnlineHintFollower::OnCard(
    const networking::CardResultMessage& message) {
    const core::PlayerColor color = ColorFromInt(message.color);
    if (color != state_.TurnColor) state_.ConsecutiveSixes = 0;
    state_.TurnColor = color;
    core::TurnFlow::RecordDraw(state_, message.value);
    std::optional<FirstMatchHint> hint;
    if (message.color == ownColor_) hint = HintForCard(state_, rules_, color, message.value);
    // Reset only after the hint is chosen, so that HintForCard still sees the run behind the
    // forfeit.
    if (message.forfeited) state_.ConsecutiveSixes = 0;
    return hint;
}

std::optional<FirstMatchHint> OnlineHintFollower::OnMove(
    const networking::MoveAppliedMessage& message) {
    // Placed before the colour check, because later hints depend on the opponents' pawns too.
    Place(message.color, message.pawnIndex, message.to);
    if (message.capture) Place(message.capture->color, message.capture->pawnIndex, -1);
    if (message.color != ownColor_) return std::nullopt;
    core::MoveOption move;
    move.Color = ColorFromInt(message.color);
    move.PawnIndex = message.pawnIndex;
    move.FromProgress = message.from;
    move.ToProgress = message.to;
    // A negative start is the yard: from -1 to 0 enters the board, from 0 to 4 does not.
    move.EntersBoard = message.from < 0;
    move.DestinationGlobalCell = core::BoardTopology::ToGlobalCell(move.Color, message.to);
    return HintForMove(rules_, move);
}

void OnlineHintFollower::Place(int color, int index, int progress) {
    // Only the pawns a match has: a message naming another is not followed.
    if (color < 0 || color >= core::kColorCount || index < 0 || index >= rules_.PawnsPerPlayer)
        return;
    // Updates a known pawn and adds one not seen since the last snapshot, so no pawn is listed
    // twice.
    if (core::PawnState* pawn = state_.GetPawn(ColorFromInt(color), index)) {
        pawn->Progress = progress;
    } else {
        state_.Pawns.push_back({ColorFromInt(color), index, progress});
    }
}

}  // namespace velmora::presentation
