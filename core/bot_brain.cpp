/*
 * Ranks the legal moves by a linear score and lets the difficulty decide how far down that ranking
 * the pick may fall; Easy and Master branch off before any scoring. Ring occupancy and the
 * opponents' reach are gathered once from the position before the move, then shared by the scoring
 * of all candidates. Random draws come from one generator that lives as long as the object, so an
 * added or removed draw shifts later choices.
 */
#include "core/bot_brain.hpp"

#include <algorithm>
#include <array>

#include "core/board_topology.hpp"

namespace velmora::core {

// The seed is widened with its sign, so -1 becomes the largest 64-bit value.
BotBrain::BotBrain(int seed)
    : random_(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed))) {}

std::optional<MoveOption> BotBrain::Choose(const MatchState& state, const RulesetConfig& rules,
                                           PlayerColor color, int roll, BotDifficulty difficulty) {
    return ChooseAmong(state, rules, color, LudoRules::GetLegalMoves(state, rules, color, roll),
                       difficulty);
}

std::optional<MoveOption> BotBrain::ChooseAmong(const MatchState& state, const RulesetConfig& rules,
                                                PlayerColor color,
                                                const std::vector<MoveOption>& legal,
                                                BotDifficulty difficulty) {
    const int count = static_cast<int>(legal.size());
    if (count == 0) return std::nullopt;
    // A forced move returns before any draw or search, leaving the generator where it was.
    if (count == 1) return legal.front();
    if (difficulty == BotDifficulty::Easy) return legal[random_.NextInt(count)];
    if (difficulty == BotDifficulty::Master) return search_.ChooseAmong(state, rules, color, legal);

    struct Scored {
        int index;
        float score;
    };
    // Up to eight moves are ranked in this stack array; a longer list goes to the vector, and
    // begin points at whichever is in use.
    std::array<Scored, 8> scored{};
    std::vector<Scored> overflow;
    Scored* begin = scored.data();
    if (count > static_cast<int>(scored.size())) {
        overflow.resize(legal.size());
        begin = overflow.data();
    }
    const RingOccupancy occupancy(state);
    const RingOccupancy::CellSet threatened = occupancy.WithinReachOfOthers(color);
    for (int i = 0; i < count; ++i) begin[i] = {i, Score(occupancy, threatened, rules, legal[i])};
    // Highest first; equal scores keep pawn-index order. Insertion sort for the usual
    // handful of moves (it is stable, like the library sort used for more).
    const auto higher = [](const Scored& a, const Scored& b) { return a.score > b.score; };
    if (count <= static_cast<int>(scored.size())) {
        for (int i = 1; i < count; ++i) {
            const Scored item = begin[i];
            int j = i;
            for (; j > 0 && higher(item, begin[j - 1]); --j) begin[j] = begin[j - 1];
            begin[j] = item;
        }
    } else {
        std::stable_sort(begin, begin + count, higher);
    }

    switch (difficulty) {
        case BotDifficulty::Hard: {
            // At least two moves remain here, so this takes the best with probability 0.85 and
            // otherwise the second best.
            const double u = random_.NextDouble();
            return legal[begin[u < 0.85 ? 0 : std::min(1, count - 1)].index];
        }
        case BotDifficulty::Expert:
            return legal[begin[0].index];
        default: {
            const double u = random_.NextDouble();
            // The fallback draws among all moves, the best included: with four moves the best is
            // picked with probability 0.55 + 0.45 / 4 = 0.6625.
            if (u < 0.55) return legal[begin[0].index];
            return legal[begin[random_.NextInt(count)].index];
        }
    }
}

float BotBrain::Score(const MatchState& state, const RulesetConfig& rules, const MoveOption& move) {
    const RingOccupancy occupancy(state);
    return Score(occupancy, occupancy.WithinReachOfOthers(move.Color), rules, move);
}

float BotBrain::Score(const RingOccupancy& occupancy, RingOccupancy::CellSet threatened,
                      const RulesetConfig& rules, const MoveOption& move) {
    // Negative progress counts as 0. Entering at progress 0 on an empty start cell, with safe
    // cells enabled, scores 0 + 26 + 48 = 74.
    float score = static_cast<float>(std::max(0, move.ToProgress)) * 1.2f;
    if (move.Captures) score += 160.0f;
    if (move.Finishes) score += 180.0f;
    if (move.EntersBoard) score += 26.0f;
    if (move.DestinationGlobalCell >= 0) {
        if (rules.SafeCellsEnabled && BoardTopology::IsSafeGlobalCell(move.DestinationGlobalCell)) {
            score += 48.0f;
        }
        // Counted before the move: one own pawn there means this move forms a pair, while two or
        // more make it a costly extra.
        const int own = CountOwnOnCell(occupancy, move.Color, move.DestinationGlobalCell);
        if (own == 1) {
            score += 34.0f;
        } else if (own >= 2) {
            score -= 12.0f;
        }
    }
    // Both checks use the reach from before the move, so a pawn captured by it still counts as a
    // threat. Going from one threatened cell to another nets 32 - 58 = -26.
    if (IsThreatened(threatened, move.Color, move.FromProgress)) score += 32.0f;
    if (IsThreatenedDestination(threatened, move.Color, move.ToProgress)) score -= 58.0f;
    // The bonuses stack: reaching 46 adds 18, while reaching 52 without finishing adds 18 + 24 =
    // 42.
    if (move.ToProgress >= 45) {
        if (!move.Finishes) score += 18.0f;
        if (move.ToProgress > 51) score += 24.0f;
    }
    return score;
}

// Pawns of `color` on the ring at globalCell; none off the ring.
int BotBrain::CountOwnOnCell(const RingOccupancy& occupancy, PlayerColor color, int globalCell) {
    if (globalCell < 0 || globalCell >= BoardTopology::RingCells) return 0;
    return occupancy.CountColorOnCell(color, globalCell);
}

// An opponent on the ring 1 to 6 cells behind the pawn could land on it with one card.
bool BotBrain::IsThreatened(RingOccupancy::CellSet threatened, PlayerColor color, int progress) {
    // Off the ring ToGlobalCell gives -1, which has no bit in the set, so this test must come
    // first.
    if (!BoardTopology::IsOuter(progress)) return false;
    return (threatened & RingOccupancy::Cell(BoardTopology::ToGlobalCell(color, progress))) != 0;
}

bool BotBrain::IsThreatenedDestination(RingOccupancy::CellSet threatened, PlayerColor color,
                                       int progress) {
    if (!BoardTopology::IsOuter(progress)) return false;
    const int cell = BoardTopology::ToGlobalCell(color, progress);
    if (BoardTopology::IsSafeGlobalCell(cell)) return false;
    return (threatened & RingOccupancy::Cell(cell)) != 0;
}

}  // namespace velmora::core
