/*
 * Plays one bot match by driving the core turn rules in a loop: draw a card, resolve it, let the
 * bot choose a move or pass, then begin the next turn. The cards and each bot take seeds of their
 * own from DeriveSeed. One MatchState carries the match through these steps, and the loop ends
 * when it reports the game over or its turn number passes the limit.
 */
#include "tools/velmora-sim/sim_match.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/bot_brain.hpp"
#include "core/card_source.hpp"
#include "core/seeded_random.hpp"
#include "core/turn_flow.hpp"

namespace velmora::sim {
namespace {

using core::PlayerColor;

// Every step can be undone (xor with a shifted copy, multiplication by an odd number modulo 2^64),
// so different inputs never share an output.
std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::vector<core::PlayerState> MakePlayers(const std::vector<BotSeat>& seats) {
    std::vector<core::PlayerState> players;
    players.reserve(seats.size());
    for (std::size_t i = 0; i < seats.size(); ++i) {
        core::PlayerState player;
        player.UserId = "bot-" + std::to_string(i + 1);
        player.Color = seats[i].Color;
        player.Team = static_cast<int>(i);
        players.push_back(player);
    }
    return players;
}

}  // namespace

std::uint64_t DeriveSeed(std::uint64_t base, std::uint64_t stream) {
    // The base is mixed before the stream joins it; a plain sum would give (1, 2) and (2, 1) the
    // same seed. For one base, different streams always give different seeds.
    return Mix(Mix(base + 0x9E3779B97F4A7C15ull) ^ (stream * 0xD1B54A32D192ED03ull + 1));
}

MatchResult PlayMatch(const MatchSetup& setup, const TurnObserver& observer,
                      const core::SearchVisitor& visitor) {
    MatchResult result;
    // Without seats the result stays unfinished with 0 turns.
    if (setup.Seats.empty()) return result;
    const core::RulesetConfig& rules = setup.Rules;
    const core::MatchMode mode =
        setup.Seats.size() > 2 ? core::MatchMode::FourPlayer : core::MatchMode::OneVsOne;
    core::MatchState state = core::TurnFlow::CreateMatch("sim-" + std::to_string(setup.Seed), mode,
                                                         MakePlayers(setup.Seats), rules);

    // Stream 0 belongs to the cards and seat i takes stream i + 1, so the bots' streams stay apart
    // from the cards'.
    core::SeededRandom cards(DeriveSeed(setup.Seed, 0));
    const std::function<std::uint8_t()> nextByte = [&cards] { return cards.NextByte(); };
    // Indexed by colour number, not seat order, because the state names whose turn it is by
    // colour.
    std::array<std::optional<core::BotBrain>, core::kColorCount> bots;
    std::array<core::BotDifficulty, core::kColorCount> difficulty{};
    for (std::size_t i = 0; i < setup.Seats.size(); ++i) {
        const auto slot = static_cast<std::size_t>(core::ToInt(setup.Seats[i].Color));
        bots[slot].emplace(static_cast<int>(DeriveSeed(setup.Seed, i + 1)));
        if (visitor) bots[slot]->SetSearchVisitor(visitor);
        difficulty[slot] = setup.Seats[i].Difficulty;
    }

    core::TurnFlow::BeginTurn(state, state.TurnColor);
    while (state.TurnNumber <= setup.TurnLimit) {
        const PlayerColor color = state.TurnColor;
        const auto slot = static_cast<std::size_t>(core::ToInt(color));
        const int card = core::CardSource::Draw(nextByte);
        core::TurnFlow::RecordDraw(state, card);
        const core::DrawOutcome outcome = core::TurnFlow::ResolveDraw(state, rules, color, card);

        TurnEvent event{state.TurnNumber, color, card, TurnKind::Move, {}};
        PlayerColor next;
        if (outcome.PassesTurn()) {
            event.Kind = outcome.Forfeited ? TurnKind::ThreeSixes : TurnKind::NoLegalMove;
            next = core::TurnFlow::NextTurnAfterPass(state);
        } else {
            const core::MoveOption move =
                *bots[slot]->ChooseAmong(state, rules, color, outcome.LegalMoves, difficulty[slot]);
            event.Resolution = core::LudoRules::ApplyMove(state, rules, move, card);
            next = core::TurnFlow::NextTurnAfterMove(state, event.Resolution);
        }
        if (observer) observer(event);
        // Checked after the observer has seen the winning turn and before BeginTurn, so Final is
        // the state that turn left.
        if (state.GameOver) {
            result.Finished = true;
            result.Winner = state.WinnerColor;
            break;
        }
        core::TurnFlow::BeginTurn(state, next);
    }
    // Must be read before the state is moved out. With a limit of 100, a loop left at turn 101
    // reports 100.
    result.Turns = std::min(state.TurnNumber, setup.TurnLimit);
    result.Final = std::move(state);
    return result;
}

}  // namespace velmora::sim
