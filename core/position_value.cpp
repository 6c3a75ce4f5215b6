#include "core/position_value.hpp"

#include <algorithm>
#include <bit>

#include "core/board_topology.hpp"
#include "core/ring_occupancy.hpp"

namespace velmora::core {
namespace {

// Weights in cells of progress, tuned in series against Expert.
constexpr float kOutOfYard = 14.0f;    // a pawn on the board over one in the yard
constexpr float kInHomeLane = 6.0f;    // no longer capturable
constexpr float kHome = 10.0f;         // finished
constexpr float kMoverDanger = 0.35f;  // the colour about to draw can still move away
constexpr float kWin = 10000.0f;
constexpr int kFarthestReach = 12;  // a six, its extra turn, then a second card

constexpr unsigned Slot(PlayerColor color) {
    return static_cast<unsigned>(ToInt(color)) & 3u;
}

float PawnRace(const RulesetConfig& rules, int progress) {
    if (progress < 0) return 0;
    float value = kOutOfYard + static_cast<float>(progress);
    if (progress >= rules.FinishProgress) {
        value += kHome;
    } else if (progress > BoardTopology::LastRingProgress) {
        value += kInHomeLane;
    }
    return value;
}

// Which colours still play: surrendered ones and absent ones neither race nor threaten.
std::array<bool, kColorCount> Playing(const MatchState& state) {
    std::array<bool, kColorCount> playing{};
    for (const PlayerState& player : state.Players) {
        if (!player.Surrendered) playing[Slot(player.Color)] = true;
    }
    return playing;
}

constexpr std::array<int, 64> kBitCount = [] {
    std::array<int, 64> counts{};
    for (unsigned i = 0; i < counts.size(); ++i) counts[i] = std::popcount(i);
    return counts;
}();

// The chance that a pawn of `victim` on global cell `cell` is captured in the other colours'
// next turns: a pawn d cells behind it that stays on the ring takes it with a card of d (1 to
// 6), or with a six and then d - 6.
float CaptureChance(const MatchState& state, const std::array<bool, kColorCount>& playing,
                    PlayerColor victim, int cell) {
    std::array<unsigned, kColorCount> distances{};  // bit d: a pawn of that colour d behind
    for (const PawnState& pawn : state.Pawns) {
        if (pawn.Color == victim || !playing[Slot(pawn.Color)] ||
            !BoardTopology::IsOuter(pawn.Progress)) {
            continue;
        }
        const int from = BoardTopology::ToGlobalCell(pawn.Color, pawn.Progress);
        const int distance = (cell - from + BoardTopology::RingCells) % BoardTopology::RingCells;
        if (distance >= 1 && distance <= kFarthestReach &&
            pawn.Progress + distance <= BoardTopology::LastRingProgress) {
            distances[Slot(pawn.Color)] |= 1u << distance;
        }
    }
    float escapes = 1.0f;
    for (const unsigned bits : distances) {
        if (bits == 0) continue;
        const int direct = kBitCount[(bits >> 1) & 63u];
        const int chained = kBitCount[(bits >> 7) & 63u];
        const float chance =
            std::min(1.0f, static_cast<float>(direct) / 6.0f + static_cast<float>(chained) / 36.0f);
        escapes *= 1.0f - chance;
    }
    return 1.0f - escapes;
}

bool Capturable(const RulesetConfig& rules, const RingOccupancy& occupancy, PlayerColor color,
                int cell) {
    if (rules.SafeCellsEnabled && BoardTopology::IsSafeGlobalCell(cell)) return false;
    return !(rules.BlockadesEnabled &&
             occupancy.CountColorOnCell(color, cell) >= rules.BlockadeSize);
}

}  // namespace

ColorValues ValuePosition(const MatchState& state, const RulesetConfig& rules, PlayerColor toMove) {
    const std::array<bool, kColorCount> playing = Playing(state);
    const RingOccupancy occupancy(state);
    ColorValues own{};
    for (const PawnState& pawn : state.Pawns) {
        if (!playing[Slot(pawn.Color)]) continue;
        const float race = PawnRace(rules, pawn.Progress);
        float value = race;
        const int cell = BoardTopology::ToGlobalCell(pawn.Color, pawn.Progress);
        if (cell >= 0 && Capturable(rules, occupancy, pawn.Color, cell)) {
            const float weight = pawn.Color == toMove ? kMoverDanger : 1.0f;
            value -= weight * CaptureChance(state, playing, pawn.Color, cell) * race;
        }
        own[Slot(pawn.Color)] += value;
    }

    ColorValues values{};
    for (const PlayerState& player : state.Players) {
        if (player.Surrendered) continue;
        float strongestRival = -kWin;
        for (const PlayerState& rival : state.Players) {
            if (rival.Color == player.Color || rival.Surrendered) continue;
            strongestRival = std::max(strongestRival, own[Slot(rival.Color)]);
        }
        const float rival = strongestRival > -kWin ? strongestRival : 0.0f;
        values[Slot(player.Color)] = own[Slot(player.Color)] - rival;
    }
    return values;
}

ColorValues ValueWin(const MatchState& state, PlayerColor winner) {
    ColorValues values{};
    for (const PlayerState& player : state.Players) {
        values[Slot(player.Color)] = player.Color == winner ? kWin : -kWin;
    }
    return values;
}

}  // namespace velmora::core
