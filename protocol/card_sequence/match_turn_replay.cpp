/*
 * Rebuilds a stored match with the game's rules and stops at the first thing that does not fit.
 * TurnReplay walks the cards in order: Draw first applies the surrenders that are due, checks
 * whose turn it is and resolves the card, then hands it to Play if the next unplayed move names
 * it. state_ carries the match and next_ the place in the moves, so an object can run its match
 * only once. Both public functions take this path; one of them also keeps the state after each
 * card.
 */
#include "protocol/card_sequence/match_turn_replay.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "core/turn_flow.hpp"

namespace velmora::networking {
namespace {

using core::PlayerColor;

// An unknown mode name falls back to one against one instead of failing.
core::MatchMode ModeFromName(const std::string& mode) {
    if (mode == "four_player") return core::MatchMode::FourPlayer;
    if (mode == "teams_2v2") return core::MatchMode::Teams2v2;
    return core::MatchMode::OneVsOne;
}

std::string Name(int color) {
    constexpr std::array<std::string_view, 4> kColorNames{"Red", "Green", "Yellow", "Blue"};
    return std::string(
        kColorNames.at(static_cast<std::size_t>(core::ToInt(core::ColorFromInt(color)))));
}

class TurnReplay {
  public:
    explicit TurnReplay(const MatchCardExport& match) : match_(match) {
        std::vector<core::PlayerState> players;
        for (const auto& seat : match.seats) {
            core::PlayerState player;
            player.UserId = "seat-" + std::to_string(seat.color);
            player.Color = core::ColorFromInt(seat.color);
            player.Team = seat.team;
            players.push_back(player);
        }
        // Sorting by colour makes the order of the seats in the export irrelevant.
        std::sort(players.begin(), players.end(),
                  [](const auto& a, const auto& b) { return a.Color < b.Color; });
        state_ = core::TurnFlow::CreateMatch(match.matchId, ModeFromName(match.mode),
                                             std::move(players), rules_);
        // The first turn is opened here, so State() right after construction is the match before
        // its first card.
        core::TurnFlow::BeginTurn(state_, state_.TurnColor);
    }

    // Runs the whole match; with `steps`, keeps the match after every card in it.
    std::string Run(std::vector<ReplayStep>* steps) {
        for (const ExportedCard& card : match_.cards) {
            if (over_)
                return fmt::format("card {} was drawn after the match ended", card.cardNumber);
            // Draw advances next_ when it uses up a move, so comparing the two values tells
            // whether this card was played.
            const std::size_t movesBefore = next_;
            if (std::string problem = Draw(card); !problem.empty()) return problem;
            if (steps == nullptr) continue;
            // Copied after Draw, so the step includes the move and the turn already passed on.
            ReplayStep step{.card = card, .state = state_};
            if (next_ > movesBefore) step.move = match_.moves[movesBefore];
            steps->push_back(std::move(step));
        }
        // A move left over matched none of the cards: with cards 1 to 20, a move naming card 21
        // ends up here.
        if (next_ < match_.moves.size()) {
            return fmt::format("move {} names card {}, which was never drawn", next_ + 1,
                               match_.moves[next_].cardNumber);
        }
        return {};
    }

    const core::MatchState& State() const { return state_; }

  private:
    std::string Draw(const ExportedCard& card) {
        for (const auto& seat : match_.seats) {
            // A seat that gave up after card 7 leaves just before card 8 is checked, and one with
            // 0 before the first card. This must come before the turn check, because leaving can
            // pass the turn on.
            if (seat.surrendered && seat.surrenderedAfterCard == card.cardNumber - 1) {
                Leave(core::ColorFromInt(seat.color));
            }
        }
        LeaveUntimedSurrenders(card.color);
        const int turn = core::ToInt(state_.TurnColor);
        if (card.color != turn) {
            return fmt::format("card {} was drawn by {}, the export gives it to {}",
                               card.cardNumber, Name(turn), Name(card.color));
        }
        core::TurnFlow::RecordDraw(state_, card.value);
        const core::DrawOutcome outcome =
            core::TurnFlow::ResolveDraw(state_, rules_, state_.TurnColor, card.value);
        // Only the card number links a move to its card; Play checks the colour, value and pawn.
        if (next_ < match_.moves.size() && match_.moves[next_].cardNumber == card.cardNumber) {
            return Play(card, outcome);
        }
        if (outcome.PassesTurn()) {
            core::TurnFlow::BeginTurn(state_, core::TurnFlow::NextTurnAfterPass(state_));
            return {};
        }
        // A playable card without a move: its seat gave up holding it, or the match ended.
        core::TurnFlow::ClearPendingCard(state_);
        // The match may stop while its last card is still held, so no move is needed for it.
        if (card.cardNumber == match_.cards.back().cardNumber) return {};
        // The seat is not removed here: the next Draw does it, as its card number is one higher. A
        // seat that held card 12 and gave up then leaves when card 13 is drawn.
        if (GaveUpAfter(card.color, card.cardNumber)) return {};
        if (!LeavesUntimed(state_.TurnColor)) {
            return fmt::format("card {} could be played, but no move names it", card.cardNumber);
        }
        // A surrender without a known time is placed here, at the card its seat left unplayed.
        Leave(state_.TurnColor);
        return {};
    }

    bool GaveUpAfter(int color, int number) const {
        return std::any_of(match_.seats.begin(), match_.seats.end(), [&](const auto& seat) {
            return seat.color == color && seat.surrendered && seat.surrenderedAfterCard == number;
        });
    }

    std::string Play(const ExportedCard& card, const core::DrawOutcome& outcome) {
        // Once next_ has advanced, it equals the move's number counted from 1, as the failure
        // texts give it.
        const MoveAppliedMessage& move = match_.moves[next_++];
        const std::size_t number = next_;
        if (move.color != card.color) {
            return fmt::format("move {} is {}'s, but names card {}, which {} drew", number,
                               Name(move.color), card.cardNumber, Name(card.color));
        }
        if (move.roll != card.value) {
            return fmt::format("move {} was played with a {}, but names card {}, a {}", number,
                               move.roll, card.cardNumber, card.value);
        }
        // The move applied is the rules' own entry for that pawn; the export only selects it.
        const auto legal =
            std::find_if(outcome.LegalMoves.begin(), outcome.LegalMoves.end(),
                         [&](const auto& m) { return m.PawnIndex == move.pawnIndex; });
        if (legal == outcome.LegalMoves.end()) {
            return fmt::format("move {} moves pawn {}, which card {} cannot move", number,
                               move.pawnIndex, card.cardNumber);
        }
        const core::MoveResolution resolution =
            core::LudoRules::ApplyMove(state_, rules_, *legal, card.value);
        if (resolution.MatchEnded) {
            // No new turn begins after the end, and Run refuses any further card.
            over_ = true;
        } else {
            core::TurnFlow::BeginTurn(state_,
                                      core::TurnFlow::NextTurnAfterMove(state_, resolution));
        }
        return {};
    }

    // A seat that gave up at a time the export does not give leaves the turn order when its
    // turn comes and the card is another colour's.
    void LeaveUntimedSurrenders(int cardColor) {
        // Several such seats can follow each other: if red and green both gave up untimed and the
        // card is yellow's, both leave in turn. The loop ends because Leave marks the seat as
        // surrendered, and LeavesUntimed is false for a marked seat.
        while (core::ToInt(state_.TurnColor) != cardColor && LeavesUntimed(state_.TurnColor)) {
            Leave(state_.TurnColor);
        }
    }

    bool LeavesUntimed(PlayerColor color) const {
        const core::PlayerState* player = state_.GetPlayer(color);
        if (player == nullptr || player->Surrendered) return false;
        return std::any_of(match_.seats.begin(), match_.seats.end(), [&](const auto& seat) {
            return seat.color == core::ToInt(color) && seat.surrendered &&
                   seat.surrenderedAfterCard < 0;
        });
    }

    // As the server's surrender: the seat is skipped from now on, and its turn passes on.
    void Leave(PlayerColor color) {
        core::PlayerState* player = state_.GetPlayer(color);
        if (player == nullptr || player->Surrendered) return;
        player->Surrendered = true;
        // A seat that leaves out of turn is only marked; the turn and any pending card belong to
        // another colour.
        if (state_.TurnColor != color) return;
        core::TurnFlow::ClearPendingCard(state_);
        core::TurnFlow::BeginTurn(state_, core::LudoRules::NextActiveColor(state_, color));
    }

    // Held by reference, so the export must outlive the replay.
    const MatchCardExport& match_;
    core::RulesetConfig rules_;
    core::MatchState state_;
    std::size_t next_ = 0;  // the first move not yet replayed
    bool over_ = false;
};

}  // namespace

std::string FirstTurnProblem(const MatchCardExport& match) {
    if (match.cards.empty()) return {};
    return TurnReplay(match).Run(nullptr);
}

MatchTurnReplay ReplayMatchTurns(const MatchCardExport& match) {
    TurnReplay replay(match);
    // The start is copied before Run, which changes the same state.
    MatchTurnReplay out{.start = replay.State()};
    if (!match.cards.empty()) out.problem = replay.Run(&out.steps);
    return out;
}

}  // namespace velmora::networking
