/*
 * Feeds the seat plates from the realtime service's events and runs the turn countdown between
 * them. Snapshots rebind the plates, turn and status messages change parts of them, and the end
 * message clears the turn. The active colour and its seconds left are the shared state: snapshots
 * and turn messages set both, and Update counts the seconds down. An active colour of -1 means
 * that nobody's turn is running.
 */
#include "match/player_hud_controller.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "match/player_seat_view.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"

namespace velmora::presentation {

void PlayerHudController::Start() {
    // Without the service nothing is subscribed and the active colour stays -1, so Update does
    // nothing either.
    _realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (!_realtime) return;
    _snapshotSubscription = {_realtime->SnapshotReceived,
                             [this](const networking::MatchSnapshot& s) { OnSnapshot(&s); }};
    _turnSubscription = {_realtime->TurnChanged,
                         [this](const networking::TurnChangedMessage& m) { OnTurnChanged(m); }};
    _statusSubscription = {_realtime->PlayerStatusChanged,
                           [this](const networking::PlayerStatusMessage& m) { OnPlayerStatus(m); }};
    _endedSubscription = {_realtime->MatchEnded,
                          [this](const networking::MatchEndedMessage&) { OnMatchEnded(); }};
    // A snapshot that came before the subscription raises no event here, so the stored one is
    // applied by hand.
    if (const networking::MatchSnapshot* last = _realtime->LastSnapshot()) OnSnapshot(last);
}

void PlayerHudController::OnDestroy() {
    _snapshotSubscription.Reset();
    _turnSubscription.Reset();
    _statusSubscription.Reset();
    _endedSubscription.Reset();
}

void PlayerHudController::Update() {
    if (_activeColor < 0) return;
    // Stops at zero and waits there: the turn passes on only when a message says so.
    _secondsRemaining =
        std::max(0.0f, _secondsRemaining - static_cast<float>(GetEngine().GetTime().RealDelta()));
    for (PlayerSeatView* seat : seats) {
        if (seat && seat->Color() == _activeColor) {
            seat->SetTimer(_secondsRemaining);
            break;
        }
    }
}

void PlayerHudController::OnSnapshot(const networking::MatchSnapshot* snapshot) {
    const auto* game = networking::QuorviGameService::Instance();
    // Stays empty without a session, and then no plate is marked as own.
    const std::string ownUserId =
        game && game->Session() ? game->Session()->UserId() : std::string();
    for (PlayerSeatView* seat : seats) {
        if (!seat) continue;
        const networking::PlayerSnapshot* player = nullptr;
        if (snapshot) {
            auto found = std::find_if(snapshot->players.begin(), snapshot->players.end(),
                                      [&](const auto& p) { return p.color == seat->Color(); });
            if (found != snapshot->players.end()) player = &*found;
        }
        seat->Bind(player);
        seat->SetOwn(player && !ownUserId.empty() && player->userId == ownUserId);
    }
    if (!snapshot) return;
    _activeColor = snapshot->turnColor;
    // Ticks become seconds: 73 / 5 gives 14.6, which the plate shows as 15.
    _secondsRemaining = static_cast<float>(snapshot->turnTicksRemaining) / TicksPerSecond;
    RefreshTurnIndicators();
}

void PlayerHudController::OnTurnChanged(const networking::TurnChangedMessage& message) {
    _activeColor = message.color;
    _secondsRemaining = static_cast<float>(message.seconds);
    RefreshTurnIndicators();
}

void PlayerHudController::OnPlayerStatus(const networking::PlayerStatusMessage& message) {
    if (message.userId.empty()) return;
    for (PlayerSeatView* seat : seats) {
        if (seat && seat->UserId() && *seat->UserId() == message.userId) {
            // Connection first: the bot label overwrites the same marker, so the other order would
            // lose it.
            seat->SetConnected(message.connected);
            seat->SetBotControlled(message.botControlled);
        }
    }
}

void PlayerHudController::OnMatchEnded() {
    // Makes Update return early, so the countdown stops with the match.
    _activeColor = -1;
    for (PlayerSeatView* seat : seats) {
        if (seat) seat->SetTurn(false, 0);
    }
}

void PlayerHudController::RefreshTurnIndicators() {
    for (PlayerSeatView* seat : seats) {
        if (seat) seat->SetTurn(seat->Color() == _activeColor, _secondsRemaining);
    }
}

}  // namespace velmora::presentation
