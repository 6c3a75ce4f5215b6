#include "lobby/lobby_controller.hpp"

#include <utility>

#include "engine/engine.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "lobby/achievements_panel_controller.hpp"
#include "lobby/chests_panel_controller.hpp"
#include "lobby/events_panel_controller.hpp"
#include "lobby/friends_panel_controller.hpp"
#include "lobby/lobby_texts.hpp"
#include "lobby/notifications_panel_controller.hpp"
#include "lobby/profile_stats_view.hpp"
#include "lobby/season_panel_controller.hpp"
#include "lobby/store_panel_controller.hpp"
#include "lobby/tournament_panel_controller.hpp"
#include "lobby/waiting_panel_view.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "ui/scene_names.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

using networking::QuorviGameService;

void LobbyController::Start() {
    QuorviGameService* game = QuorviGameService::Instance();
    if (playerNameText && game && game->Session()) {
        playerNameText->SetText(engine::Verbatim(game->Session()->Username()));
    }
    realtime_ = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (realtime_) {
        snapshotSubscription_ = {realtime_->SnapshotReceived,
                                 [this](const protocol::MatchSnapshot& s) { OnSnapshot(&s); }};
    }
    if (game) {
        stageSubscription_ = {game->MatchmakingStageChanged, [this](int stage, int range) {
                                  OnMatchmakingStageChanged(stage, range);
                              }};
        searchStatusSubscription_ = {
            game->MatchmakerStatusChanged, [this](const protocol::MatchmakerStatus& status) {
                if (waitingView && waitingView->Searching())
                    waitingView->SetPlayersFound(status.found, status.size);
            }};
        walletSubscription_ = {game->WalletChanged,
                               [this](const protocol::WalletSnapshot& w) { ApplyWallet(w); }};
        equipmentSubscription_ = {game->EquipmentChanged,
                                  [this] { profileCosmeticsStale_ = true; }};
    }
    backSubscription_ = {GetEngine().BackPressed(), [this] { Panels().Back(); }};
    if (ServerUnreachable()) {
        ShowOffline();
        SetStatus(engine::Localized("lobby.status.unreachable"));
        return;
    }
    ShowHome();
    if (realtime_ && realtime_->LastSnapshot()) OnSnapshot(realtime_->LastSnapshot());
    if (game) StartTask(StartupAsync());
}

void LobbyController::OnDestroy() {
    snapshotSubscription_.Reset();
    stageSubscription_.Reset();
    searchStatusSubscription_.Reset();
    walletSubscription_.Reset();
    equipmentSubscription_.Reset();
    backSubscription_.Reset();
}

engine::Task<> LobbyController::StartupAsync() {
    QuorviGameService* game = QuorviGameService::Instance();
    try {
        ApplyProfile(co_await game->GetProfileAsync());
        ApplyHome(co_await game->GetPlayerHomeAsync());
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("lobby.status.profile_sync_failed", Friendly(&error)));
    }
}

PanelStack& LobbyController::Panels() {
    if (!panels_.Empty()) return panels_;
    panels_.Add(homePanel, nullptr);
    for (engine::Node* panel : {modePanel, privatePanel, profilePanel, rewardsPanel, offlinePanel})
        panels_.Add(panel, nullptr, [this] { ShowHome(); });
    panels_.Add(waitingPanel, nullptr, [this] { CancelWaiting(); });
    panels_.Add(storePanel, storeController);
    panels_.Add(seasonPanel, seasonController);
    panels_.Add(tournamentPanel, tournamentController);
    panels_.Add(eventsPanel, eventsController);
    panels_.Add(achievementsPanel, achievementsController);
    panels_.Add(chestsPanel, chestsController);
    panels_.Add(friendsPanel, friendsController, [this] { CloseFriends(); });
    panels_.Add(notificationsPanel, notificationsController);
    for (engine::Node* panel : {historyPanel, chartsPanel})
        panels_.Add(panel, nullptr, [this] { ShowProfile(); });
    return panels_;
}

void LobbyController::SetPanels(bool home, bool modes, bool priv, bool waiting) {
    Panels().Show(home      ? homePanel
                  : modes   ? modePanel
                  : priv    ? privatePanel
                  : waiting ? waitingPanel
                            : nullptr);
}

void LobbyController::ShowPanel(engine::Node* panel) {
    Panels().Show(panel);
    ClearStatus();
}

void LobbyController::ShowHome() {
    ShowPanel(homePanel);
}

void LobbyController::ShowProfile() {
    ShowPanel(profilePanel);
    if (currentProfile_) PopulateProfilePanel(*currentProfile_);
    if (std::exchange(profileCosmeticsStale_, false)) RefreshProfile();
}

void LobbyController::ShowStore() {
    ShowPanel(storePanel);
}

void LobbyController::ShowFriends() {
    ShowPanel(friendsPanel);
}

void LobbyController::CloseFriends() {
    if (ui::IsBlank(currentRoomCode_) || !waitingPanel) return ShowHome();
    SetPanels(false, false, false, true);
}

void LobbyController::ShowNotifications() {
    ShowPanel(notificationsPanel);
}

void LobbyController::ConfigureNotifications(engine::Node* root,
                                             NotificationsPanelController* controller) {
    notificationsPanel = root;
    notificationsController = controller;
}

void LobbyController::SetStatus(engine::LocalText message) {
    if (statusText) statusText->SetText(std::move(message));
}

void LobbyController::ClearStatus() {
    if (statusText) statusText->SetText(std::string());
}

void LobbyController::ApplyProfile(const protocol::ProfileResponse& profile) {
    currentProfile_ = profile;
    if (playerNameText) playerNameText->SetText(engine::Verbatim(ShownName(profile)));
    if (walletText)
        walletText->SetText(engine::LocalText([profile] { return WalletText(profile); }));
    if (rankLevelText) {
        rankLevelText->SetText(engine::LocalText([profile] { return RankLevelText(profile); }));
    }
    PopulateProfilePanel(profile);
}

void LobbyController::ApplyWallet(const protocol::WalletSnapshot& wallet) {
    if (!currentProfile_) return;
    currentProfile_->wallet = wallet;
    if (walletText) {
        walletText->SetText(
            engine::LocalText([profile = *currentProfile_] { return WalletText(profile); }));
    }
}

void LobbyController::PopulateProfilePanel(const protocol::ProfileResponse& profile) {
    if (profileIdText)
        profileIdText->SetText(engine::Localized("profile.player_id", profile.userId));
    if (displayNameInput && !displayNameInput->IsFocused()) {
        displayNameInput->SetText(ShownName(profile));
    }
    if (countryInput && !countryInput->IsFocused()) countryInput->SetText(profile.country);
    if (profileStatsText) {
        profileStatsText->SetText(
            engine::LocalText([profile] { return ProfileStatsText(profile); }));
    }
    if (profileStatsView) profileStatsView->Show(profile);
}

void LobbyController::ApplyHome(const protocol::PlayerHomeResponse& home) {
    currentHome_ = home;
    BindMissionRows(home);
}

void LobbyController::RefreshProfile() {
    if (RefuseWhileUnreachable()) return;
    StartTask(RefreshProfileAsync());
}

engine::Task<> LobbyController::RefreshProfileAsync() {
    QuorviGameService* game = QuorviGameService::Instance();
    if (!game) co_return;
    try {
        ApplyProfile(co_await game->GetProfileAsync());
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("lobby.status.profile_sync_failed", Friendly(&error)));
    }
}

void LobbyController::SaveProfile() {
    if (RefuseWhileUnreachable()) return;
    StartTask(SaveProfileAsync(displayNameInput ? displayNameInput->GetText() : "",
                               countryInput ? countryInput->GetText() : ""));
}

void LobbyController::SaveDisplayName(std::string displayName) {
    if (RefuseWhileUnreachable()) return;
    StartTask(
        SaveProfileAsync(std::move(displayName), currentProfile_ ? currentProfile_->country : ""));
}

engine::Task<> LobbyController::SaveProfileAsync(std::string displayName, std::string country) {
    const std::string avatarUrl = currentProfile_ ? currentProfile_->avatarUrl : "";
    try {
        QuorviGameService* game = QuorviGameService::Instance();
        if (!game) throw std::logic_error("Quorvi is not ready.");
        ApplyProfile(co_await game->UpdateProfileAsync(displayName, avatarUrl, country, country));
        SetStatus(engine::Localized("lobby.status.profile_saved"));
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("lobby.status.profile_save_failed", Friendly(&error)));
    }
}

void LobbyController::OnSnapshot(const protocol::MatchSnapshot* snapshot) {
    if (snapshot && waitingView && !snapshot->started) {
        waitingView->SetPlayersFound(static_cast<int>(snapshot->players.size()),
                                     snapshot->expectedPlayers);
    }
    if (!snapshot || loadingMatch_ || !snapshot->started || snapshot->gameOver) return;
    loadingMatch_ = true;
    SetStatus(engine::Localized("lobby.status.match_ready"));
    GetEngine().LoadScene(ui::kMatchSceneName);
}

}  // namespace velmora::lobby
