/*
 * Picks the one rule, if any, that the latest card or move brings into play for a newcomer,
 * keeping no state between calls. HintForCard judges a draw by the sixes counted so far and the
 * drawer's pawns, while HintForMove judges a single move by where it lands. Both give nullopt when
 * no rule applies.
 */
#include "match/first_match_hints.hpp"

#include "core/board_topology.hpp"

namespace velmora::presentation {

using core::BoardTopology;

std::string_view HintName(FirstMatchHint hint) {
    switch (hint) {
        case FirstMatchHint::LeaveYard:
            return "hint.leave_yard";
        case FirstMatchHint::SafeCell:
            return "hint.safe_cell";
        case FirstMatchHint::ExactFinish:
            return "hint.exact_finish";
        case FirstMatchHint::ThirdSix:
            return "hint.third_six";
    }
    return "hint.unknown";
}

std::optional<FirstMatchHint> HintForCard(const core::MatchState& state,
                                          const core::RulesetConfig& rules, core::PlayerColor color,
                                          int roll) {
    // With a limit of 3, the count must stand at 2 with this six already included. Requiring a
    // limit above 1 keeps a limit of 1 from matching a count of 0.
    if (roll == 6 && rules.MaxConsecutiveSixes > 1 &&
        state.ConsecutiveSixes == rules.MaxConsecutiveSixes - 1)
        return FirstMatchHint::ThirdSix;
    bool waitingInYard = false;
    // Stays true when the colour has no pawn left in play, so waitingInYard has to be tested
    // beside it.
    bool allWaiting = true;
    bool overshootsHome = false;
    for (const core::PawnState& pawn : state.Pawns) {
        if (pawn.Color != color || pawn.Progress == rules.FinishProgress) continue;
        waitingInYard = waitingInYard || pawn.Progress < 0;
        allWaiting = allWaiting && pawn.Progress < 0;
        // A pawn 2 short of FinishProgress overshoots with a 3 but not with a 2. Pawns still on
        // the ring are left out.
        overshootsHome = overshootsHome || (pawn.Progress > BoardTopology::LastRingProgress &&
                                            pawn.Progress + roll > rules.FinishProgress);
    }
    if (overshootsHome) return FirstMatchHint::ExactFinish;
    // A pawn leaves the yard only with the entry card, so no other card has a move then.
    if (waitingInYard && allWaiting && roll != rules.EntryRoll) return FirstMatchHint::LeaveYard;
    return std::nullopt;
}

std::optional<FirstMatchHint> HintForMove(const core::RulesetConfig& rules,
                                          const core::MoveOption& move) {
    if (!rules.SafeCellsEnabled || move.EntersBoard || !BoardTopology::IsOuter(move.ToProgress))
        return std::nullopt;
    if (!BoardTopology::IsSafeGlobalCell(move.DestinationGlobalCell)) return std::nullopt;
    return FirstMatchHint::SafeCell;
}

}  // namespace velmora::presentation
