#include "core/bot_brain.hpp"

#include <algorithm>
#include <array>

#include "core/board_topology.hpp"

namespace velmora::core {

BotBrain::BotBrain(int seed)
    : random_(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed))) {}

std::optional<MoveOption> BotBrain::Choose(const MatchState& state, const RulesetConfig& rules,
                                           PlayerColor color, int roll, BotDifficulty difficulty) {
    const std::vector<MoveOption> legal = LudoRules::GetLegalMoves(state, rules, color, roll);
    const int count = static_cast<int>(legal.size());
    if (count == 0) return std::nullopt;
    if (count == 1) return legal.front();
    if (difficulty == BotDifficulty::Easy) return legal[random_.NextInt(count)];

    struct Scored {
        int index;
        float score;
    };
    std::array<Scored, 8> scored{};
    std::vector<Scored> overflow;
    Scored* begin = scored.data();
    if (count > static_cast<int>(scored.size())) {
        overflow.resize(legal.size());
        begin = overflow.data();
    }
    for (int i = 0; i < count; ++i) begin[i] = {i, Score(state, rules, legal[i])};
    std::stable_sort(begin, begin + count,
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });

    switch (difficulty) {
        case BotDifficulty::Hard: {
            const double u = random_.NextDouble();
            return legal[begin[u < 0.85 ? 0 : std::min(1, count - 1)].index];
        }
        case BotDifficulty::Expert:
            return legal[begin[0].index];
        default: {
            const double u = random_.NextDouble();
            if (u < 0.55) return legal[begin[0].index];
            return legal[begin[random_.NextInt(count)].index];
        }
    }
}

float BotBrain::Score(const MatchState& state, const RulesetConfig& rules, const MoveOption& move) {
    float score = static_cast<float>(std::max(0, move.ToProgress)) * 1.2f;
    if (move.Captures) score += 160.0f;
    if (move.Finishes) score += 180.0f;
    if (move.EntersBoard) score += 26.0f;
    if (move.DestinationGlobalCell >= 0) {
        if (rules.SafeCellsEnabled && BoardTopology::IsSafeGlobalCell(move.DestinationGlobalCell)) {
            score += 48.0f;
        }
        const int own = CountOwnOnCell(state, move.Color, move.DestinationGlobalCell);
        if (own == 1) {
            score += 34.0f;
        } else if (own >= 2) {
            score -= 12.0f;
        }
    }
    if (IsThreatened(state, move.Color, move.FromProgress)) score += 32.0f;
    if (IsThreatenedDestination(state, move.Color, move.ToProgress)) score -= 58.0f;
    if (move.ToProgress >= 45) {
        if (!move.Finishes) score += 18.0f;
        if (move.ToProgress > 51) score += 24.0f;
    }
    return score;
}

int BotBrain::CountOwnOnCell(const MatchState& state, PlayerColor color, int globalCell) {
    if (globalCell < 0) return 0;
    int count = 0;
    for (const PawnState& pawn : state.Pawns) {
        if (pawn.Color == color && BoardTopology::IsOuter(pawn.Progress) &&
            BoardTopology::ToGlobalCell(pawn.Color, pawn.Progress) == globalCell) {
            ++count;
        }
    }
    return count;
}

bool BotBrain::IsThreatened(const MatchState& state, PlayerColor color, int progress) {
    if (!BoardTopology::IsOuter(progress)) return false;
    return HasOpponentWithinReach(state, color, BoardTopology::ToGlobalCell(color, progress));
}

bool BotBrain::IsThreatenedDestination(const MatchState& state, PlayerColor color, int progress) {
    if (!BoardTopology::IsOuter(progress)) return false;
    const int cell = BoardTopology::ToGlobalCell(color, progress);
    if (BoardTopology::IsSafeGlobalCell(cell)) return false;
    return HasOpponentWithinReach(state, color, cell);
}

// An opponent on the ring 1 to 6 cells behind `cell` could land on it with one card.
bool BotBrain::HasOpponentWithinReach(const MatchState& state, PlayerColor color, int cell) {
    for (const PawnState& pawn : state.Pawns) {
        if (pawn.Color == color || !BoardTopology::IsOuter(pawn.Progress)) continue;
        const int g = BoardTopology::ToGlobalCell(pawn.Color, pawn.Progress);
        const int behind = (cell - g + BoardTopology::RingCells) % BoardTopology::RingCells;
        if (behind >= 1 && behind <= 6) return true;
    }
    return false;
}

}  // namespace velmora::core
