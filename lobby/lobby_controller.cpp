/*
 * Runs the lobby: it switches panels, keeps the last profile and starts the match scene. Start
 * subscribes to the services and then either shows the offline panel or opens home and fetches
 * profile and home data. Profile answers pass through ApplyProfile, which stores a copy and
 * repaints from it; wallet pushes amend that copy, and panels opened later draw from it. Panel
 * changes go through one PanelStack, built on first use from the panel pointers, which therefore
 * have to be set before.
 */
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
    _realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (_realtime) {
        _snapshotSubscription = {_realtime->SnapshotReceived,
                                 [this](const networking::MatchSnapshot& s) { OnSnapshot(&s); }};
    }
    if (game) {
        _stageSubscription = {game->MatchmakingStageChanged, [this](int stage, int range) {
                                  OnMatchmakingStageChanged(stage, range);
                              }};
        // Counts from the matchmaker matter during a search alone; in a room the view is fed by
        // OnSnapshot.
        _searchStatusSubscription = {
            game->MatchmakerStatusChanged, [this](const networking::MatchmakerStatus& status) {
                if (waitingView && waitingView->Searching())
                    waitingView->SetPlayersFound(status.found, status.size);
            }};
        _walletSubscription = {game->WalletChanged,
                               [this](const networking::WalletSnapshot& w) { ApplyWallet(w); }};
        // Marks the profile as outdated without fetching; ShowProfile does that when the player
        // next opens it, so several equipment changes cost one request.
        _equipmentSubscription = {game->EquipmentChanged,
                                  [this] { _profileCosmeticsStale = true; }};
    }
    _backSubscription = {GetEngine().BackPressed(), [this] { Panels().Back(); }};
    // With no server there is nothing to fetch, so Start ends here. The status is set after the
    // panel is shown, because showing a panel can clear it.
    if (ServerUnreachable()) {
        ShowOffline();
        SetStatus(engine::Localized("lobby.status.unreachable"));
        return;
    }
    ShowHome();
    // A snapshot that came before the subscription raises no event here, so the last one is handed
    // over directly. This has to follow ShowHome, whose ClearStatus would wipe the "match ready"
    // line.
    if (_realtime && _realtime->LastSnapshot()) OnSnapshot(_realtime->LastSnapshot());
    if (game) StartTask(StartupAsync());
}

// The callbacks hold `this`, so none may stay subscribed once the component is gone.
void LobbyController::OnDestroy() {
    _snapshotSubscription.Reset();
    _stageSubscription.Reset();
    _searchStatusSubscription.Reset();
    _walletSubscription.Reset();
    _equipmentSubscription.Reset();
    _backSubscription.Reset();
}

// The requests run one after the other: if the profile fails, the home data is not asked for, and
// either failure gives the same status.
engine::Task<> LobbyController::StartupAsync() {
    QuorviGameService* game = QuorviGameService::Instance();
    try {
        ApplyProfile(co_await game->GetProfileAsync());
        ApplyHome(co_await game->GetPlayerHomeAsync());
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("lobby.status.profile_sync_failed", Friendly(&error)));
    }
}

// Fills the stack on first use and returns the same one afterwards, so a panel pointer assigned
// later is not picked up. The callbacks decide where leaving a panel leads: simple panels to home,
// history and charts to the profile they belong to, and waiting to CancelWaiting, so that a search
// or room is not left running unseen.
PanelStack& LobbyController::Panels() {
    if (!_panels.Empty()) return _panels;
    _panels.Add(homePanel, nullptr);
    for (engine::Node* panel : {modePanel, privatePanel, profilePanel, rewardsPanel, offlinePanel})
        _panels.Add(panel, nullptr, [this] { ShowHome(); });
    _panels.Add(waitingPanel, nullptr, [this] { CancelWaiting(); });
    _panels.Add(storePanel, storeController);
    _panels.Add(seasonPanel, seasonController);
    _panels.Add(tournamentPanel, tournamentController);
    _panels.Add(eventsPanel, eventsController);
    _panels.Add(achievementsPanel, achievementsController);
    _panels.Add(chestsPanel, chestsController);
    _panels.Add(friendsPanel, friendsController, [this] { CloseFriends(); });
    _panels.Add(notificationsPanel, notificationsController);
    for (engine::Node* panel : {historyPanel, chartsPanel})
        _panels.Add(panel, nullptr, [this] { ShowProfile(); });
    return _panels;
}

// The first true flag wins in the order home, modes, priv, waiting; with none set, a null panel is
// passed on. Unlike ShowPanel it leaves the status line as it is.
void LobbyController::SetPanels(bool home, bool modes, bool priv, bool waiting) {
    Panels().Show(home      ? homePanel
                  : modes   ? modePanel
                  : priv    ? privatePanel
                  : waiting ? waitingPanel
                            : nullptr);
}

// Clears the status after switching, so a caller with a message must set it after this call.
void LobbyController::ShowPanel(engine::Node* panel) {
    Panels().Show(panel);
    ClearStatus();
}

void LobbyController::ShowHome() {
    ShowPanel(homePanel);
}

// Draws the held profile at once and fetches a new one only if the equipment changed. The mark is
// lowered before the request, so opening the panel again does not start another.
void LobbyController::ShowProfile() {
    ShowPanel(profilePanel);
    if (_currentProfile) PopulateProfilePanel(*_currentProfile);
    if (std::exchange(_profileCosmeticsStale, false)) RefreshProfile();
}

void LobbyController::ShowStore() {
    ShowPanel(storePanel);
}

void LobbyController::ShowFriends() {
    ShowPanel(friendsPanel);
}

// Friends can be opened from a room to invite someone: while a room code is held, closing returns
// to the waiting panel instead of home.
void LobbyController::CloseFriends() {
    if (networking::IsBlank(_currentRoomCode) || !waitingPanel) return ShowHome();
    SetPanels(false, false, false, true);
}

void LobbyController::ShowNotifications() {
    ShowPanel(notificationsPanel);
}

// Has to run before Panels() first fills the stack, or the stack keeps the earlier pointers.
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

// The texts capture the profile by copy, since callers pass a temporary that ends with their
// statement.
void LobbyController::ApplyProfile(const networking::ProfileResponse& profile) {
    _currentProfile = profile;
    if (playerNameText) playerNameText->SetText(engine::Verbatim(ShownName(profile)));
    if (walletText)
        walletText->SetText(engine::LocalText([profile] { return WalletText(profile); }));
    if (rankLevelText) {
        rankLevelText->SetText(engine::LocalText([profile] { return RankLevelText(profile); }));
    }
    PopulateProfilePanel(profile);
}

// A wallet that arrives before the first profile is dropped, as there is no profile to put it in;
// the profile answer carries its own. WalletText takes a whole profile, hence the copy of the
// amended one.
void LobbyController::ApplyWallet(const networking::WalletSnapshot& wallet) {
    if (!_currentProfile) return;
    _currentProfile->wallet = wallet;
    if (walletText) {
        walletText->SetText(
            engine::LocalText([profile = *_currentProfile] { return WalletText(profile); }));
    }
}

void LobbyController::PopulateProfilePanel(const networking::ProfileResponse& profile) {
    if (profileIdText)
        profileIdText->SetText(engine::Localized("profile.player_id", profile.userId));
    // A focused field is left alone, so that an answer arriving while the player types does not
    // overwrite the input.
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

void LobbyController::ApplyHome(const networking::PlayerHomeResponse& home) {
    _currentHome = home;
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

// Takes the texts at the moment of the press; later typing does not alter the request.
void LobbyController::SaveProfile() {
    if (RefuseWhileUnreachable()) return;
    StartTask(SaveProfileAsync(displayNameInput ? displayNameInput->GetText() : "",
                               countryInput ? countryInput->GetText() : ""));
}

// Sends the held country along, since the update writes name and country together and an empty one
// would replace it.
void LobbyController::SaveDisplayName(std::string displayName) {
    if (RefuseWhileUnreachable()) return;
    StartTask(
        SaveProfileAsync(std::move(displayName), _currentProfile ? _currentProfile->country : ""));
}

// The held avatar is sent back unchanged for the same reason. A missing service is thrown inside
// the try, so it reaches the status line like a failed request. On success the answer is applied,
// so the panel shows what the server stored.
engine::Task<> LobbyController::SaveProfileAsync(std::string displayName, std::string country) {
    const std::string avatarUrl = _currentProfile ? _currentProfile->avatarUrl : "";
    try {
        QuorviGameService* game = QuorviGameService::Instance();
        if (!game) throw std::logic_error("Quorvi is not ready.");
        ApplyProfile(co_await game->UpdateProfileAsync(displayName, avatarUrl, country, country));
        SetStatus(engine::Localized("lobby.status.profile_saved"));
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("lobby.status.profile_save_failed", Friendly(&error)));
    }
}

// Before the match starts, a snapshot just updates the count of seated players; once it has
// started, the first one opens the match scene.
void LobbyController::OnSnapshot(const networking::MatchSnapshot* snapshot) {
    if (snapshot && waitingView && !snapshot->started) {
        waitingView->SetPlayersFound(static_cast<int>(snapshot->players.size()),
                                     snapshot->expectedPlayers);
    }
    // `_loadingMatch` keeps further snapshots from loading the scene again. A finished match is
    // passed over, or its last snapshot would send a player who is back in the lobby into it once
    // more.
    if (!snapshot || _loadingMatch || !snapshot->started || snapshot->gameOver) return;
    _loadingMatch = true;
    SetStatus(engine::Localized("lobby.status.match_ready"));
    GetEngine().LoadScene(scenes::kMatchSceneName);
}

}  // namespace velmora::lobby
