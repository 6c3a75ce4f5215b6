#include "match/online_match_status_controller.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "match/offline_match_controller.hpp"
#include "match/online_match_setup.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"

namespace velmora::presentation {

namespace {

constexpr const char* kColorNames[] = {"RED", "GREEN", "YELLOW", "BLUE"};

std::string SeatName(const networking::MatchSnapshot* snapshot, int color) {
    if (snapshot) {
        const auto found = std::find_if(snapshot->players.begin(), snapshot->players.end(),
                                        [&](const auto& player) { return player.color == color; });
        if (found != snapshot->players.end() && !found->username.empty()) return found->username;
    }
    return color >= 0 && color < 4 ? kColorNames[color] : "?";
}

}  // namespace

std::string OnlineMatchStatusController::ResultText(const networking::MatchSnapshot* snapshot,
                                                    int localColor, int winnerColor) {
    if (winnerColor == localColor) return YouWinText;
    return SeatName(snapshot, winnerColor) + " WINS";
}

std::string OnlineMatchStatusController::CardRecordText(const networking::CardCheckResult* check) {
    std::string text;
    if (!check) return text;
    for (const std::string& line : check->Record.Lines()) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

std::string OnlineMatchStatusController::TurnText(const networking::MatchSnapshot* snapshot,
                                                  int localColor, int turnColor) {
    if (turnColor == localColor) return YourTurnText;
    return "TURN: " + SeatName(snapshot, turnColor);
}

void OnlineMatchStatusController::Awake() {
    if (StoredContextIsLocal(GetEngine())) SetEnabled(false);
}

void OnlineMatchStatusController::Start() {
    if (resultPanel) resultPanel->SetActive(false);
    if (backButton) _backSubscription = {backButton->OnClick(), [this] { ReturnToLobby(); }};
    SetStatus(WaitingText);
    _realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (!_realtime) return;
    _snapshotSubscription = {_realtime->SnapshotReceived,
                             [this](const networking::MatchSnapshot& s) {
                                 if (s.started) SetStatus(TurnText(&s, LocalColor(), s.turnColor));
                             }};
    _turnSubscription = {_realtime->TurnChanged, [this](const networking::TurnChangedMessage& m) {
                             SetStatus(TurnText(_realtime->LastSnapshot(), LocalColor(), m.color));
                         }};
    _endedSubscription = {_realtime->MatchEnded, [this](const networking::MatchEndedMessage& m) {
                              const std::string text = ResultText(_realtime->LastSnapshot(),
                                                                  LocalColor(), m.winnerColor);
                              SetStatus(text);
                              if (resultText) resultText->SetText(text);
                              const networking::CardCheckResult* check = _realtime->LastCardCheck();
                              if (cardCheckVerdict)
                                  cardCheckVerdict->SetText(check ? check->Message : "");
                              if (cardRecordText) cardRecordText->SetText(CardRecordText(check));
                              if (resultPanel) resultPanel->SetActive(true);
                          }};
    if (const networking::MatchSnapshot* last = _realtime->LastSnapshot(); last && last->started) {
        SetStatus(TurnText(last, LocalColor(), last->turnColor));
    }
}

void OnlineMatchStatusController::OnDestroy() {
    _snapshotSubscription.Reset();
    _turnSubscription.Reset();
    _endedSubscription.Reset();
    _backSubscription.Reset();
}

int OnlineMatchStatusController::LocalColor() const {
    const auto* game = networking::QuorviGameService::Instance();
    const networking::MatchSnapshot* snapshot = _realtime ? _realtime->LastSnapshot() : nullptr;
    if (!game || !game->Session() || !snapshot) return -1;
    for (const auto& player : snapshot->players) {
        if (player.userId == game->Session()->UserId()) return player.color;
    }
    return -1;
}

void OnlineMatchStatusController::SetStatus(const std::string& text) {
    if (statusText) statusText->SetText(text);
}

void OnlineMatchStatusController::ReturnToLobby() {
    engine::KeyValueStore& store = GetEngine().GetStore();
    store.SetString(OfflineMatchController::ContextKey, "online");
    store.Flush();
    GetEngine().LoadScene("Lobby");
}

}  // namespace velmora::presentation
