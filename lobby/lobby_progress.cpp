/*
 * Opens the progression panels and claims the daily login and mission rewards. Opening the rewards
 * panel reads the player's home from the service, and both claims read it again after their
 * answer, so progress is never counted up here. Each reading goes to ApplyHome. BindMissionRows
 * turns such a reading into rows whose buttons lead back to ClaimMission, and failures end on the
 * status line.
 */
#include <fmt/format.h>

#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "lobby/achievements_panel_controller.hpp"
#include "lobby/chests_panel_controller.hpp"
#include "lobby/claim_row_view.hpp"
#include "lobby/events_panel_controller.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/lobby_texts.hpp"
#include "lobby/progress_texts.hpp"
#include "lobby/require_game.hpp"
#include "lobby/season_panel_controller.hpp"
#include "lobby/tournament_panel_controller.hpp"
#include "ui/text_rules.hpp"

// The lobby's progression: the rewards panel with the daily login and the day's missions,
// and the way to the season, chests, achievements, events and tournament panels.
namespace velmora::lobby {

void LobbyController::ShowSeason() {
    ShowPanel(seasonPanel);
}

void LobbyController::ShowChests() {
    ShowPanel(chestsPanel);
}

void LobbyController::ShowAchievements() {
    ShowPanel(achievementsPanel);
}

void LobbyController::ShowEvents() {
    ShowPanel(eventsPanel);
}

void LobbyController::ShowTournament() {
    ShowPanel(tournamentPanel);
}

// Sets the two fields together; ShowTournament opens the root given here, so this has to come
// before it.
void LobbyController::ConfigureTournament(engine::Node* root,
                                          TournamentPanelController* controller) {
    tournamentPanel = root;
    tournamentController = controller;
}

void LobbyController::ShowRewards() {
    ShowPanel(rewardsPanel);
    // The panel opens at once and the fresh reading follows. Without a service no task starts, so
    // no failure is reported either.
    if (networking::QuorviGameService::Instance()) StartTask(ShowRewardsAsync());
}

engine::Task<> LobbyController::ShowRewardsAsync() {
    try {
        ApplyHome(co_await RequireGame().GetPlayerHomeAsync());
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("lobby.status.rewards_sync_failed", Friendly(&error)));
    }
}

void LobbyController::BindMissionRows(const networking::PlayerHomeResponse& home) {
    const std::vector<networking::DailyMissionSnapshot>* missions =
        home.dailyMissions ? &home.dailyMissions->missions : nullptr;
    for (std::size_t i = 0; i < missionRows.size(); ++i) {
        ClaimRowView* row = missionRows[i];
        if (!row) continue;
        // Rows without a mission are hidden: with 3 missions and 5 rows, rows 3 and 4 disappear. A
        // home without daily missions hides all rows, and missions beyond the last row are not
        // shown.
        if (!missions || i >= missions->size()) {
            row->Hide();
            continue;
        }
        const networking::DailyMissionSnapshot& mission = (*missions)[i];
        // Type and target are copied into the function, because `home` may be gone when the text
        // is made.
        row->Show(engine::LocalText([type = mission.type, target = mission.target] {
                      return MissionTitle(type, target);
                  }),
                  engine::Localized("rewards.progress", mission.progress, mission.target),
                  mission.claimed
                      ? engine::Localized("rewards.claimed")
                      : engine::LocalizedCount("reward.plus_coins", mission.rewardCoins));
        // The flag is true only for a finished, unclaimed mission with an id: progress 3 of 3
        // qualifies, 2 of 3 does not. The callback keeps its own copy of the id.
        row->SetButton(
            0, nullptr,
            !mission.claimed && mission.progress >= mission.target && !mission.id.empty(),
            [this, id = mission.id] {
                if (!id.empty()) ClaimMission(id);
            });
    }
}

void LobbyController::ClaimDailyLogin() {
    if (RefuseWhileUnreachable()) return;
    StartTask(ClaimDailyLoginAsync());
}

engine::Task<> LobbyController::ClaimDailyLoginAsync() {
    try {
        networking::QuorviGameService& game = RequireGame();
        const auto answer = co_await game.ClaimDailyLoginAsync();
        if (dailyLoginStatusText) {
            // A day that was already claimed is a normal answer, not a failure; only the text
            // differs.
            dailyLoginStatusText->SetText(
                answer.alreadyClaimed
                    ? engine::Localized("rewards.daily.already_claimed", answer.streak)
                    : engine::Localized("rewards.daily.claimed", answer.coins, answer.streak));
        }
        ApplyHome(co_await game.GetPlayerHomeAsync());
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("lobby.status.daily_failed", Friendly(&error)));
    }
}

void LobbyController::ClaimMission(const std::string& missionId) {
    // The blank id is tested first, so it returns without the unreachable message.
    if (networking::IsBlank(missionId) || RefuseWhileUnreachable()) return;
    StartTask(ClaimMissionAsync(missionId));
}

// Owns its copy of the id, since the caller's string may belong to a row callback that is replaced
// while the task waits.
engine::Task<> LobbyController::ClaimMissionAsync(std::string missionId) {
    try {
        networking::QuorviGameService& game = RequireGame();
        const auto answer = co_await game.ClaimMissionAsync(missionId);
        SetStatus(answer.alreadyClaimed
                      ? engine::Localized("lobby.status.mission_already_claimed")
                      : engine::LocalizedCount("lobby.status.mission_claimed", answer.coins));
        ApplyHome(co_await game.GetPlayerHomeAsync());
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("lobby.status.mission_claim_failed", Friendly(&error)));
    }
}

}  // namespace velmora::lobby
