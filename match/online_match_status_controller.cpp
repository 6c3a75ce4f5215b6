#include "match/online_match_status_controller.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "match/online_result_texts.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"

namespace velmora::presentation {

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
    return "TURN: " + SeatLabel(snapshot, turnColor);
}

void OnlineMatchStatusController::Start() {
    if (views_.resultPanel) views_.resultPanel->SetActive(false);
    if (engine::Button* back = views_.resultBackButton)
        _backSubscription = {back->OnClick(), [this] { ReturnToLobby(); }};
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
                              const auto* game = networking::QuorviGameService::Instance();
                              const std::string userId = game && game->Session()
                                                             ? game->Session()->UserId()
                                                             : std::string();
                              const OnlineResultTexts texts = OnlineResultTexts::For(
                                  _realtime->LastSnapshot(), LocalColor(), userId, m);
                              SetStatus(texts.Status);
                              if (views_.resultText) views_.resultText->SetText(texts.Panel);
                              const networking::CardCheckResult* check = _realtime->LastCardCheck();
                              if (views_.cardCheckVerdict) {
                                  views_.cardCheckVerdict->SetText(check ? check->Message : "");
                              }
                              if (views_.cardRecordText) {
                                  views_.cardRecordText->SetText(CardRecordText(check));
                              }
                              if (views_.resultPanel) views_.resultPanel->SetActive(true);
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
    if (views_.modeStatusText) views_.modeStatusText->SetText(text);
}

void OnlineMatchStatusController::ReturnToLobby() {
    scenes::MatchLaunch{scenes::MatchLaunchMode::Online}.Store(GetEngine().GetStore());
    GetEngine().LoadScene(scenes::kLobbySceneName);
}

}  // namespace velmora::presentation
