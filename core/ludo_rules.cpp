#include "core/ludo_rules.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "core/board_topology.hpp"

namespace velmora::core {

std::vector<MoveOption> LudoRules::GetLegalMoves(const MatchState& state,
                                                 const RulesetConfig& rules, PlayerColor color,
                                                 int roll) {
    std::vector<MoveOption> moves;
    moves.reserve(4);
    if (roll < 1 || roll > 6 || state.GameOver) return moves;
    std::optional<MoveOption> option;
    for (int index = 0; index < rules.PawnsPerPlayer; ++index) {
        const PawnState* pawn = state.GetPawn(color, index);
        if (pawn == nullptr) continue;
        if (TryBuildMove(state, rules, *pawn, roll, option)) moves.push_back(*option);
    }
    return moves;
}

bool LudoRules::TryBuildMove(const MatchState& state, const RulesetConfig& rules,
                             const PawnState& pawn, int roll, std::optional<MoveOption>& option) {
    option.reset();
    if (pawn.Progress == rules.FinishProgress) return false;

    const bool inYard = pawn.Progress < 0;
    int target;
    if (inYard) {
        if (roll != rules.EntryRoll) return false;
        target = 0;
    } else {
        target = pawn.Progress + roll;
        if (target > rules.FinishProgress) return false;
    }

    if (rules.BlockadesEnabled && rules.BlockadesStopPassing && !inYard &&
        BoardTopology::IsOuter(pawn.Progress)) {
        const int last = std::min(target, BoardTopology::LastRingProgress);
        for (int p = pawn.Progress + 1; p <= last; ++p) {
            if (HasOpponentBlockade(state, rules, pawn.Color,
                                    BoardTopology::ToGlobalCell(pawn.Color, p))) {
                return false;
            }
        }
    }

    MoveOption built;
    built.Color = pawn.Color;
    built.PawnIndex = pawn.Index;
    built.FromProgress = pawn.Progress;
    built.ToProgress = target;
    built.EntersBoard = inYard;
    built.Finishes = target == rules.FinishProgress;
    built.DestinationGlobalCell = BoardTopology::ToGlobalCell(pawn.Color, target);

    if (BoardTopology::IsOuter(target)) {
        const int destination = built.DestinationGlobalCell;
        const int own = CountColorOnCell(state, pawn.Color, destination);
        if (rules.MaxSameColorStack > 0 && own >= rules.MaxSameColorStack) return false;
        const bool safeLanding =
            rules.SafeCellsEnabled && BoardTopology::IsSafeGlobalCell(destination);
        if (!safeLanding) {
            const PawnState* first = nullptr;
            const int opponents = CountOpponentsOnCell(state, pawn.Color, destination, first);
            if (opponents >= rules.BlockadeSize && rules.BlockadesEnabled) return false;
            if (opponents == 1) {
                built.Captures = true;
                built.CapturedColor = first->Color;
                built.CapturedPawnIndex = first->Index;
            }
        }
    }

    option = built;
    return true;
}

MoveResolution LudoRules::ApplyMove(MatchState& state, const RulesetConfig& rules,
                                    const MoveOption& move, int roll) {
    PawnState* pawn = state.GetPawn(move.Color, move.PawnIndex);
    if (pawn == nullptr) throw std::logic_error("Pawn not found.");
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
    if (player != nullptr && player->FinishedPawns >= rules.PawnsPerPlayer) {
        state.GameOver = true;
        state.WinnerColor = move.Color;
        resolution.MatchEnded = true;
    } else {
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
    for (int i = 1; i <= kColorCount; ++i) {
        const PlayerColor candidate = ColorFromInt((ToInt(current) + i) % kColorCount);
        const PlayerState* player = state.GetPlayer(candidate);
        if (player != nullptr && !player->Surrendered) return candidate;
    }
    return current;
}

int LudoRules::CountColorOnCell(const MatchState& state, PlayerColor color, int global) {
    int count = 0;
    for (const PawnState& pawn : state.Pawns) {
        if (pawn.Color == color && BoardTopology::IsOuter(pawn.Progress) &&
            BoardTopology::ToGlobalCell(pawn.Color, pawn.Progress) == global) {
            ++count;
        }
    }
    return count;
}

bool LudoRules::HasOpponentBlockade(const MatchState& state, const RulesetConfig& rules,
                                    PlayerColor mover, int global) {
    std::array<int, kColorCount> perColor{};
    for (const PawnState& pawn : state.Pawns) {
        if (pawn.Color == mover || !BoardTopology::IsOuter(pawn.Progress)) continue;
        if (BoardTopology::ToGlobalCell(pawn.Color, pawn.Progress) != global) continue;
        if (++perColor[static_cast<unsigned>(ToInt(pawn.Color)) & 3u] >= rules.BlockadeSize) {
            return true;
        }
    }
    return false;
}

int LudoRules::CountOpponentsOnCell(const MatchState& state, PlayerColor mover, int global,
                                    const PawnState*& first) {
    int count = 0;
    first = nullptr;
    for (const PawnState& pawn : state.Pawns) {
        if (pawn.Color == mover || !BoardTopology::IsOuter(pawn.Progress)) continue;
        if (BoardTopology::ToGlobalCell(pawn.Color, pawn.Progress) != global) continue;
        if (first == nullptr) first = &pawn;
        ++count;
    }
    return count;
}

}  // namespace velmora::core
