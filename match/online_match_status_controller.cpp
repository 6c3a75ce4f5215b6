#include "match/online_match_status_controller.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/localization/localization.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "match/online_result_texts.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/match_launch.hpp"
#include "ui/scene_names.hpp"

namespace velmora::match {

namespace {
constexpr const char* kCardRecordColors[] = {"match.card_record.red", "match.card_record.green",
                                             "match.card_record.yellow", "match.card_record.blue"};
}  // namespace

std::string OnlineMatchStatusController::CardRecordText(const protocol::CardCheckResult* check) {
    std::string text;
    if (!check) return text;
    for (const protocol::PlayerCardRecord& player : check->Record.Players()) {
        if (!text.empty()) text += '\n';
        const auto& n = player.Counts;
        text += engine::Tr(
            "match.card_record",
            engine::Tr(player.Color >= 0 && player.Color < 4 ? kCardRecordColors[player.Color]
                                                             : "match.color.unknown"),
            n[0], n[1], n[2], n[3], n[4], n[5], player.LongestWaitForSix);
    }
    return text;
}

std::string OnlineMatchStatusController::CardVerdictText(const protocol::CardCheckResult& check) {
    if (check.Result == protocol::CardCheckResult::Outcome::Verified) {
        return engine::Tr("match.cards_verified");
    }
    return engine::Tr("match.cards_not_verified", check.Message);
}

std::string OnlineMatchStatusController::TurnText(const protocol::MatchSnapshot* snapshot,
                                                  int localColor, int turnColor) {
    if (turnColor == localColor) return engine::Tr("match.your_turn");
    return engine::Tr("match.turn_of", SeatLabel(snapshot, turnColor));
}

void OnlineMatchStatusController::Start() {
    if (views_.resultPanel) views_.resultPanel->SetActive(false);
    if (engine::Button* back = views_.resultBackButton)
        backSubscription_ = {back->OnClick(), [this] { ReturnToLobby(); }};
    SetStatus(engine::Localized("match.waiting_for_players"));
    realtime_ = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (!realtime_) return;
    snapshotSubscription_ = {realtime_->SnapshotReceived, [this](const protocol::MatchSnapshot& s) {
                                 if (s.started) ShowTurn(s.turnColor);
                             }};
    turnSubscription_ = {realtime_->TurnChanged,
                         [this](const protocol::TurnChangedMessage& m) { ShowTurn(m.color); }};
    endedSubscription_ = {
        realtime_->MatchEnded, [this](const protocol::MatchEndedMessage& m) {
            const auto* game = networking::QuorviGameService::Instance();
            const std::string userId =
                game && game->Session() ? game->Session()->UserId() : std::string();
            const protocol::MatchSnapshot last =
                realtime_->LastSnapshot() ? *realtime_->LastSnapshot() : protocol::MatchSnapshot{};
            const bool known = realtime_->LastSnapshot() != nullptr;
            const auto texts = [last, known, local = LocalColor(), userId, m] {
                return OnlineResultTexts::For(known ? &last : nullptr, local, userId, m);
            };
            SetStatus(engine::LocalText([texts] { return texts().Status; }));
            if (views_.resultText) {
                views_.resultText->SetText(engine::LocalText([texts] { return texts().Panel; }));
            }
            const protocol::CardCheckResult* check = realtime_->LastCardCheck();
            if (views_.cardCheckVerdict) {
                views_.cardCheckVerdict->SetText(
                    check ? engine::LocalText([shown = *check] { return CardVerdictText(shown); })
                          : engine::Verbatim(""));
            }
            if (views_.cardRecordText) {
                views_.cardRecordText->SetText(
                    check ? engine::LocalText([shown = *check] { return CardRecordText(&shown); })
                          : engine::Verbatim(""));
            }
            if (views_.resultPanel) views_.resultPanel->SetActive(true);
        }};
    if (const protocol::MatchSnapshot* last = realtime_->LastSnapshot(); last && last->started) {
        ShowTurn(last->turnColor);
    }
}

void OnlineMatchStatusController::OnDestroy() {
    snapshotSubscription_.Reset();
    turnSubscription_.Reset();
    endedSubscription_.Reset();
    backSubscription_.Reset();
}

int OnlineMatchStatusController::LocalColor() const {
    const auto* game = networking::QuorviGameService::Instance();
    const protocol::MatchSnapshot* snapshot = realtime_ ? realtime_->LastSnapshot() : nullptr;
    if (!game || !game->Session() || !snapshot) return -1;
    for (const auto& player : snapshot->players) {
        if (player.userId == game->Session()->UserId()) return player.color;
    }
    return -1;
}

void OnlineMatchStatusController::SetStatus(engine::LocalText text) {
    if (views_.modeStatusText) views_.modeStatusText->SetText(std::move(text));
}

void OnlineMatchStatusController::ShowTurn(int turnColor) {
    const protocol::MatchSnapshot* known = realtime_ ? realtime_->LastSnapshot() : nullptr;
    SetStatus(engine::LocalText([snapshot = known ? *known : protocol::MatchSnapshot{},
                                 hasSnapshot = known != nullptr, local = LocalColor(), turnColor] {
        return TurnText(hasSnapshot ? &snapshot : nullptr, local, turnColor);
    }));
}

void OnlineMatchStatusController::ReturnToLobby() {
    ui::MatchLaunch{ui::MatchLaunchMode::Online}.Store(GetEngine().GetStore());
    GetEngine().LoadScene(ui::kLobbySceneName);
}

}  // namespace velmora::match
