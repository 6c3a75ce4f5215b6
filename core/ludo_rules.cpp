/*
 * Lists, builds and applies moves on a match state that the caller owns. A candidate passes
 * through ReachTarget, which needs only the pawn and the card, and then BuildMove, which tests the
 * ring through a RingOccupancy and fills in the MoveOption. That occupancy is a snapshot, so it
 * must come from the same unchanged state. ApplyMove carries out a built move without repeating
 * the rule tests, and NextActiveColor finds who plays next.
 */
#include "core/ludo_rules.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/board_topology.hpp"

namespace velmora::core {

std::vector<MoveOption> LudoRules::GetLegalMoves(const MatchState& state,
                                                 const RulesetConfig& rules, PlayerColor color,
                                                 int roll) {
    std::vector<MoveOption> moves;
    if (roll < 1 || roll > 6 || state.GameOver) return moves;
    // Gathered at the first pawn that gets past the first two tests: many turns have
    // none (pawns in the yard without the entry card, or too close to home).
    RingOccupancy occupancy;
    bool gathered = false;
    RingOccupancy::CellSet blockades = 0;
    // One object serves all pawns; BuildMove resets it before filling it, and it is copied into
    // the list only on success.
    MoveOption option;
    const auto tryPawn = [&](const PawnState& pawn) {
        int target;
        if (!ReachTarget(rules, pawn, roll, target)) return;
        if (!gathered) {
            occupancy.Gather(state);
            gathered = true;
            // When passing is not restricted the set stays 0, which makes BuildMove skip its path
            // test.
            if (StopsPassing(rules)) {
                blockades = occupancy.OpponentBlockades(color, rules.BlockadeSize);
            }
        }
        if (BuildMove(state, occupancy, blockades, rules, pawn, target, option)) {
            // Reserving at the first hit spares a turn without moves any allocation.
            if (moves.empty()) moves.reserve(4);
            moves.push_back(option);
        }
    };

    // The pawns are GetPawn(color, 0), GetPawn(color, 1), ... in that order. When the
    // colour's pawns stand in Pawns by strictly increasing index (as CreateMatch puts
    // them), one pass over Pawns meets exactly those; otherwise look each index up.
    int lastIndex = -1;
    for (const PawnState& pawn : state.Pawns) {
        if (pawn.Color != color || pawn.Index < 0 || pawn.Index >= rules.PawnsPerPlayer) continue;
        // An index that repeats or drops breaks the order, so the partial list is discarded and
        // rebuilt. With indexes 0, 2, 1 the third pawn triggers this, and the lookups then go 0,
        // 1, 2. The gathered occupancy stays valid because the state has not changed.
        if (pawn.Index <= lastIndex) {
            moves.clear();
            for (int index = 0; index < rules.PawnsPerPlayer; ++index) {
                if (const PawnState* found = state.GetPawn(color, index)) tryPawn(*found);
            }
            return moves;
        }
        lastIndex = pawn.Index;
        tryPawn(pawn);
    }
    return moves;
}

bool LudoRules::TryBuildMove(const MatchState& state, const RulesetConfig& rules,
                             const PawnState& pawn, int roll, std::optional<MoveOption>& option) {
    // Emptied first, so `option` holds a move only when the result is true. The card range and
    // GameOver are tested in GetLegalMoves, not here.
    option.reset();
    int target;
    if (!ReachTarget(rules, pawn, roll, target)) return false;
    const RingOccupancy occupancy(state);
    const RingOccupancy::CellSet blockades =
        StopsPassing(rules) ? occupancy.OpponentBlockades(pawn.Color, rules.BlockadeSize) : 0;
    MoveOption built;
    if (!BuildMove(state, occupancy, blockades, rules, pawn, target, built)) return false;
    option = built;
    return true;
}

bool LudoRules::ReachTarget(const RulesetConfig& rules, const PawnState& pawn, int roll,
                            int& target) {
    if (pawn.Progress == rules.FinishProgress) return false;
    if (pawn.Progress < 0) {
        // Entry lands on progress 0 whatever the card value; the target is written even when the
        // card does not allow entry.
        target = 0;
        return roll == rules.EntryRoll;
    }
    // 64-bit so that no progress or card value can overflow.
    const long long reach = static_cast<long long>(pawn.Progress) + roll;
    // With a finish at 57, a pawn at 54 can use a 3 to get home, but not a 4.
    if (reach > rules.FinishProgress) return false;
    target = static_cast<int>(reach);
    return true;
}

bool LudoRules::BuildMove(const MatchState& state, const RingOccupancy& occupancy,
                          RingOccupancy::CellSet blockades, const RulesetConfig& rules,
                          const PawnState& pawn, int target, MoveOption& option) {
    const bool inYard = pawn.Progress < 0;
    // A pawn leaving the yard passes no cells, so only the landing tests below apply to it.
    if (blockades != 0 && !inYard && BoardTopology::IsOuter(pawn.Progress)) {
        // The ring cells of progress Progress + 1 up to min(target, 51), as one set.
        const int passed = std::min(target, BoardTopology::LastRingProgress) - pawn.Progress;
        // A pawn on 51 has no ring cell ahead. Without this test ToGlobalCell would return -1 for
        // progress 52, and Advance would shift by a negative amount.
        if (passed > 0) {
            // For a Green pawn on 10 with a 4, the mask has bits 0 to 3 and is moved ahead by 11 +
            // 13 = 24, giving cells 24 to 27. The destination is included, so a blockade there
            // stops the move even on a safe cell.
            const RingOccupancy::CellSet path =
                RingOccupancy::Advance((RingOccupancy::CellSet{1} << passed) - 1,
                                       BoardTopology::ToGlobalCell(pawn.Color, pawn.Progress + 1));
            if (blockades & path) return false;
        }
    }

    // The reset keeps capture data of a previously built move from leaking into this one.
    option = MoveOption{};
    option.Color = pawn.Color;
    option.PawnIndex = pawn.Index;
    option.FromProgress = pawn.Progress;
    option.ToProgress = target;
    option.EntersBoard = inYard;
    option.Finishes = target == rules.FinishProgress;
    option.DestinationGlobalCell = BoardTopology::ToGlobalCell(pawn.Color, target);

    if (BoardTopology::IsOuter(target)) {
        const int destination = option.DestinationGlobalCell;
        const int own = occupancy.CountColorOnCell(pawn.Color, destination);
        // `own` counts the pawns already there, so a limit of 2 refuses the third. Zero or less
        // turns the limit off.
        if (rules.MaxSameColorStack > 0 && own >= rules.MaxSameColorStack) return false;
        const bool safeLanding =
            rules.SafeCellsEnabled && BoardTopology::IsSafeGlobalCell(destination);
        // On a safe cell opponents are not counted at all: the pawn shares the cell and captures
        // nothing.
        if (!safeLanding) {
            const int opponents = occupancy.CountOthersOnCell(pawn.Color, destination);
            // This count adds up all other colours, while the blockades for passing are counted
            // per colour. With blockades off, landing on two or more opponents is allowed but
            // captures none.
            if (opponents >= rules.BlockadeSize && rules.BlockadesEnabled) return false;
            if (opponents == 1) {
                // The count of 1 came from the same state, so the search finds a pawn and the
                // pointer can be used unchecked.
                const PawnState* captured = FirstOpponentOnCell(state, pawn.Color, destination);
                option.Captures = true;
                option.CapturedColor = captured->Color;
                option.CapturedPawnIndex = captured->Index;
            }
        }
    }
    return true;
}

MoveResolution LudoRules::ApplyMove(MatchState& state, const RulesetConfig& rules,
                                    const MoveOption& move, int roll) {
    PawnState* pawn = state.GetPawn(move.Color, move.PawnIndex);
    if (pawn == nullptr) throw std::logic_error("Pawn not found.");
    // A move listed before the pawn last moved carries an old FromProgress, so applying the same
    // move twice throws here.
    if (pawn->Progress != move.FromProgress) throw std::logic_error("Stale move.");

    pawn->Progress = move.ToProgress;
    PlayerState* player = state.GetPlayer(move.Color);

    if (move.Captures) {
        if (PawnState* captured = state.GetPawn(move.CapturedColor, move.CapturedPawnIndex)) {
            captured->Progress = -1;
        }
        if (player != nullptr) ++player->Captures;
    }
    if (move.Finishes && player != nullptr) ++player->FinishedPawns;

    MoveResolution resolution;
    resolution.Move = move;
    resolution.Winner = move.Color;
    // The win rests on the running FinishedPawns counter, not on pawn positions, so the increment
    // above must come first.
    if (player != nullptr && player->FinishedPawns >= rules.PawnsPerPlayer) {
        state.GameOver = true;
        state.WinnerColor = move.Color;
        resolution.MatchEnded = true;
    } else {
        // Several reasons at once still give one extra turn, and a move that ends the match leaves
        // the flag false.
        resolution.ExtraTurn = (roll == 6 && rules.ExtraTurnOnSix) ||
                               (move.Captures && rules.ExtraTurnOnCapture) ||
                               (move.Finishes && rules.ExtraTurnOnFinish) ||
                               (move.EntersBoard && rules.ExtraTurnOnEntry);
    }

    state.HasPendingCard = false;
    state.PendingCard = 0;
    return resolution;
}

PlayerColor LudoRules::NextActiveColor(const MatchState& state, PlayerColor current) {
    // The last step, i = 4, wraps back to `current`, so a sole remaining player keeps the turn.
    // With only Red and Yellow seated, Red's search skips Green and returns Yellow.
    for (int i = 1; i <= kColorCount; ++i) {
        const PlayerColor candidate = ColorFromInt((ToInt(current) + i) % kColorCount);
        const PlayerState* player = state.GetPlayer(candidate);
        if (player != nullptr && !player->Surrendered) return candidate;
    }
    return current;
}

bool LudoRules::StopsPassing(const RulesetConfig& rules) {
    return rules.BlockadesEnabled && rules.BlockadesStopPassing;
}

const PawnState* LudoRules::FirstOpponentOnCell(const MatchState& state, PlayerColor mover,
                                                int global) {
    // The progress of each pawn counts from its own start cell, so it is converted to a ring cell
    // before comparing.
    for (const PawnState& pawn : state.Pawns) {
        if (pawn.Color == mover || !BoardTopology::IsOuter(pawn.Progress)) continue;
        if (BoardTopology::ToGlobalCell(pawn.Color, pawn.Progress) == global) return &pawn;
    }
    return nullptr;
}

}  // namespace velmora::core
