/*
 * Builds a replay record of a local match from three events of its driver. Each revealed card and
 * each started move is appended to a list, and the shown result turns both lists into one record,
 * completes it with the outcome, stores it and empties the lists. A move takes its roll and card
 * number from the last card in the list, so the driver has to reveal a card before it starts the
 * move made with it.
 */
#include "match/local_match_recorder.hpp"

#include <chrono>

#include "core/move_option.hpp"
#include "engine/engine.hpp"
#include "match/local_match_setup.hpp"
#include "match/offline_match_controller.hpp"
#include "ui/local_match_book.hpp"

namespace velmora::presentation {

void LocalMatchRecorder::Start() {
    card_ = {driver_.CardRevealed, [this](int value) { OnCard(value); }};
    move_ = {driver_.MoveStarted, [this](const core::MoveOption& move) { OnMove(move); }};
    end_ = {driver_.ResultShown, [this](core::PlayerColor winner) { OnEnd(winner); }};
}

void LocalMatchRecorder::OnCard(int value) {
    // Without a match state there is no turn colour to file the card under, so the card is not
    // recorded.
    const core::MatchState* state = driver_.State();
    if (!state) return;
    // The number is taken before the card is added: the first card finds an empty list and gets 1.
    cards_.push_back({.cardNumber = static_cast<std::int32_t>(cards_.size() + 1),
                      .color = core::ToInt(state->TurnColor),
                      .value = value});
}

void LocalMatchRecorder::OnMove(const core::MoveOption& move) {
    // If the third card was a 5, the move gets roll 5 and cardNumber 3. With no card recorded yet,
    // both are 0.
    networking::MoveAppliedMessage applied{.color = core::ToInt(move.Color),
                                           .pawnIndex = move.PawnIndex,
                                           .from = move.FromProgress,
                                           .to = move.ToProgress,
                                           .roll = cards_.empty() ? 0 : cards_.back().value,
                                           .finish = move.Finishes,
                                           .cardNumber = static_cast<std::int32_t>(cards_.size())};
    if (move.Captures) {
        applied.capture = networking::CaptureMessage{.color = core::ToInt(move.CapturedColor),
                                                     .pawnIndex = move.CapturedPawnIndex};
    }
    moves_.push_back(std::move(applied));
}

// Copies the lists and leaves them as they are, so it can be called during a match. The end time,
// the result and the winner's mark are filled in by OnEnd.
networking::MatchReplayResponse LocalMatchRecorder::Record() const {
    const LocalMatchSetup& setup = driver_.Setup();
    const core::MatchState* state = driver_.State();
    networking::MatchReplayResponse record;
    record.match.matchId = state ? state->MatchId : "";
    record.match.status = "finished";
    record.match.mode = setup.Context;
    record.match.cardsDrawn = static_cast<std::int32_t>(cards_.size());
    record.match.cards = cards_;
    record.match.moves = moves_;
    record.summary.matchId = record.match.matchId;
    record.summary.mode = setup.Context;
    record.summary.color = core::ToInt(LocalMatchSetup::LocalColor);
    record.summary.cardCheck = "unverifiable";
    // Seats and players are filled in the same pass, so the same index means the same colour in
    // both lists.
    for (core::PlayerColor color : {LocalMatchSetup::LocalColor, LocalMatchSetup::BotColor}) {
        const LocalSeat seat = SeatFor(setup, color, driver_.Difficulty());
        record.match.seats.push_back({.color = core::ToInt(color), .team = seat.Team});
        record.summary.players.push_back({.userId = seat.UserId,
                                          .name = seat.Username,
                                          .bot = seat.BotControlled,
                                          .color = core::ToInt(color),
                                          .team = seat.Team});
    }
    return record;
}

void LocalMatchRecorder::OnEnd(core::PlayerColor winner) {
    // The copy has to be taken before the lists are cleared below.
    networking::MatchReplayResponse record = Record();
    // Whole seconds since the Unix epoch.
    record.summary.endedAt = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    for (networking::HistoryPlayer& player : record.summary.players) {
        player.won = player.color == core::ToInt(winner);
    }
    // The result is told from LocalColor's side, so with two people on one device a win for the
    // other seat is stored as "lost".
    record.summary.result = winner == LocalMatchSetup::LocalColor ? "won" : "lost";
    scenes::LocalMatchBook::Add(GetEngine().GetStore(), networking::ToBody(record));
    // A rematch is a match of its own.
    cards_.clear();
    moves_.clear();
}

}  // namespace velmora::presentation
