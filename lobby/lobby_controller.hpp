#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/player_color.hpp"
#include "engine/event.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "lobby/panel_stack.hpp"
#include "protocol/home_records.hpp"
#include "protocol/match_snapshot.hpp"
#include "protocol/profile_records.hpp"

namespace velmora::engine {
class Node;
class Text;
class TextInput;
}  // namespace velmora::engine

namespace velmora::networking {
class MatchRealtimeService;
struct MatchmakerStatus;
}  // namespace velmora::networking

namespace velmora::scenes {
struct MatchLaunch;
}

namespace velmora::lobby {

class StorePanelController;
class FriendsPanelController;
class NotificationsPanelController;
class SeasonPanelController;
class ChestsPanelController;
class AchievementsPanelController;
class EventsPanelController;
class TournamentPanelController;
class MatchHistoryPanelController;
class ProgressChartsController;
class ClaimRowView;

// Drives the "Lobby" scene: one panel at a time (home, play modes, private rooms, waiting,
// profile, offline modes), the header labels in step with the profile, the profile panel
// with its editing, every kind of match start, and the move to "Match" as soon as the
// realtime service reports a started match. Every action reports on the status line.
class ProfileStatsView;
class WaitingPanelView;

class LobbyController : public engine::Component {
  public:
    // Panels and labels, set with the scene; any may be missing.
    engine::Node* homePanel = nullptr;
    engine::Node* modePanel = nullptr;
    engine::Node* privatePanel = nullptr;
    engine::Node* waitingPanel = nullptr;
    engine::Node* profilePanel = nullptr;
    engine::Node* offlinePanel = nullptr;
    engine::Node* storePanel = nullptr;
    StorePanelController* storeController = nullptr;
    engine::Node* friendsPanel = nullptr;
    engine::Node* notificationsPanel = nullptr;
    FriendsPanelController* friendsController = nullptr;
    NotificationsPanelController* notificationsController = nullptr;
    engine::Node* rewardsPanel = nullptr;
    engine::Node* seasonPanel = nullptr;
    SeasonPanelController* seasonController = nullptr;
    engine::Node* chestsPanel = nullptr;
    ChestsPanelController* chestsController = nullptr;
    engine::Node* achievementsPanel = nullptr;
    AchievementsPanelController* achievementsController = nullptr;
    engine::Node* eventsPanel = nullptr;
    EventsPanelController* eventsController = nullptr;
    engine::Node* tournamentPanel = nullptr;
    TournamentPanelController* tournamentController = nullptr;
    engine::Node* historyPanel = nullptr;
    MatchHistoryPanelController* historyController = nullptr;
    engine::Node* chartsPanel = nullptr;
    ProgressChartsController* chartsController = nullptr;
    // The rewards panel: row i shows mission i of the day; the daily login's result.
    std::vector<ClaimRowView*> missionRows;
    engine::Text* dailyLoginStatusText = nullptr;
    engine::Text* playerNameText = nullptr;
    engine::Text* walletText = nullptr;
    engine::Text* rankLevelText = nullptr;
    engine::Text* roomCodeText = nullptr;
    engine::Text* statusText = nullptr;
    engine::Text* profileStatsText = nullptr;
    engine::Text* profileIdText = nullptr;
    engine::TextInput* joinCodeInput = nullptr;
    engine::TextInput* displayNameInput = nullptr;
    engine::TextInput* countryInput = nullptr;
    // The waiting panel's search and room looks.
    WaitingPanelView* waitingView = nullptr;
    // The profile's statistics as a table (in place of `profileStatsText`).
    ProfileStatsView* profileStatsView = nullptr;

    const std::string& CurrentRoomCode() const { return _currentRoomCode; }
    const std::optional<networking::ProfileResponse>& CurrentProfile() const {
        return _currentProfile;
    }
    const std::optional<networking::PlayerHomeResponse>& CurrentHome() const {
        return _currentHome;
    }

    // --- panels
    void ShowHome();
    void ShowProfile();
    void ShowModes();
    void ShowPrivate();
    void ShowOffline();
    void ShowStore();
    void ShowRewards();
    void ShowSeason();
    void ShowChests();
    void ShowAchievements();
    void ShowEvents();
    void ShowTournament();
    // The player's ended matches, and the charts of their progress, from the profile.
    void ShowHistory();
    void ShowCharts();
    void ConfigureTournament(engine::Node* root, TournamentPanelController* controller);
    void ShowWaiting(engine::LocalText message);
    void ShowWaitingForInvite(const std::string& roomCode);
    void ShowFriends();
    // Back to the waiting screen while a private room is current, else home.
    void CloseFriends();
    void ShowNotifications();
    void ConfigureNotifications(engine::Node* root, NotificationsPanelController* controller);

    // --- profile
    // Reads the profile again (the profile panel, after an item was equipped); the wallet
    // needs no reading: it follows the service's WalletChanged.
    void RefreshProfile();
    void SaveProfile();
    // Saves only the display name (the first start's offer), keeping the stored country.
    void SaveDisplayName(std::string displayName);

    // --- daily login and missions (lobby_progress.cpp)
    void ClaimDailyLogin();
    void ClaimMission(const std::string& missionId);

    // --- local starts
    void StartOfflineEasy() { StartOfflineBot(core::BotDifficulty::Easy); }
    void StartOfflineNormal() { StartOfflineBot(core::BotDifficulty::Normal); }
    void StartOfflineHard() { StartOfflineBot(core::BotDifficulty::Hard); }
    void StartOfflineExpert() { StartOfflineBot(core::BotDifficulty::Expert); }
    void StartOfflineMaster() { StartOfflineBot(core::BotDifficulty::Master); }
    void StartLocalMultiplayer();
    void StartPractice();

    // --- online starts and waiting
    void QuickOneVsOne();
    void RankedOneVsOne();
    void QuickFourPlayer();
    void CreatePrivateTwoClassic();
    void CreatePrivateTwoQuick();
    void CreatePrivateFourClassic();
    void JoinPrivateByCode();
    void CopyRoomCode();
    // The profile's statistics as text (ProfileStatsText) to the clipboard, for sharing.
    void CopyProfileStats();
    void CancelWaiting();

    // The server answered after a start without it: online play opens where the player is,
    // with the profile and home loaded and the status line saying so.
    void OpenOnlinePlay();

    void SetStatus(engine::LocalText message);
    void ClearStatus();
    void ApplyProfile(const networking::ProfileResponse& profile);
    // The header's wallet and the profile's, from an answer that carried a new balance.
    void ApplyWallet(const networking::WalletSnapshot& wallet);
    void PopulateProfilePanel(const networking::ProfileResponse& profile);
    void ApplyHome(const networking::PlayerHomeResponse& home);
    void OnSnapshot(const networking::MatchSnapshot* snapshot);
    void OnMatchmakingStageChanged(int stage, int range);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void SetPanels(bool home, bool modes, bool priv, bool waiting);
    // The panels above as one stack, made at the first use from the fields set with the
    // scene.
    PanelStack& Panels();
    // Reached without a connection (the start was stopped and the player chose to play
    // offline): the service exists but never finished its start.
    bool ServerUnreachable() const;
    // True, with the unreachable text on the status line, when an online action cannot run.
    bool RefuseWhileUnreachable();
    void StartOfflineBot(core::BotDifficulty difficulty);
    void ShowPanel(engine::Node* panel);
    void BindMissionRows(const networking::PlayerHomeResponse& home);
    engine::Task<> ShowRewardsAsync();
    engine::Task<> ClaimDailyLoginAsync();
    engine::Task<> ClaimMissionAsync(std::string missionId);
    void LaunchLocalMatch(const scenes::MatchLaunch& launch);
    void WriteOnlineContext();

    engine::Task<> StartupAsync();
    engine::Task<> RefreshProfileAsync();
    engine::Task<> SaveProfileAsync(std::string displayName, std::string country);
    engine::Task<> BeginMatchmaking(int players, std::string mode, bool ranked);
    engine::Task<> CreatePrivate(int players, std::string mode, bool quick);
    engine::Task<> JoinPrivateByCodeAsync(std::string code);
    engine::Task<> CancelWaitingAsync();

    std::string _currentRoomCode;
    networking::MatchRealtimeService* _realtime = nullptr;
    std::optional<networking::ProfileResponse> _currentProfile;
    std::optional<networking::PlayerHomeResponse> _currentHome;
    bool _loadingMatch = false;
    engine::EventSubscription<const networking::MatchSnapshot&> _snapshotSubscription;
    engine::EventSubscription<int, int> _stageSubscription;
    engine::EventSubscription<const networking::MatchmakerStatus&> _searchStatusSubscription;
    engine::EventSubscription<const networking::WalletSnapshot&> _walletSubscription;
    engine::EventSubscription<> _equipmentSubscription;
    engine::EventSubscription<> _backSubscription;
    PanelStack _panels;
    // An item was equipped since the profile was read: the profile panel reads it again when
    // it is shown next.
    bool _profileCosmeticsStale = false;
};

}  // namespace velmora::lobby
