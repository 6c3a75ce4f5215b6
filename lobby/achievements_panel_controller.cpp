/*
 * Draws the achievements list from a server answer and sends claims back. Open shows the frame and
 * then refreshes; RefreshAsync hands the answer to Show, which binds the rows, starts their reward
 * pictures and spaces them. A row's button leads through Claim to ClaimAsync, which reports the
 * payout and refreshes again, so a claimed row changes by a new answer and not by a local edit.
 */
#include "lobby/achievements_panel_controller.hpp"

#include <fmt/format.h>

#include "engine/scene/node.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/progress_texts.hpp"
#include "lobby/require_game.hpp"
#include "lobby/reward_pictures.hpp"
#include "ui/scoped_busy.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {

void AchievementsPanelController::Configure(engine::Node* root, engine::Node* content,
                                            engine::Node* rowTemplate, engine::Text* status,
                                            LobbyController* owner) {
    frame.panel = root;
    frame.contentRoot = content;
    frame.rowTemplate = rowTemplate;
    frame.statusText = status;
    frame.lobby = owner;
}

void AchievementsPanelController::Open() {
    StartTask(OpenAsync());
}

engine::Task<> AchievementsPanelController::OpenAsync() {
    frame.Show();
    co_await RefreshAsync();
}

void AchievementsPanelController::Close() {
    if (frame.lobby) frame.lobby->ShowHome();
}

// A failure replaces the status text and skips Show, so the rows of the last answer stay bound.
engine::Task<> AchievementsPanelController::RefreshAsync() {
    try {
        const auto answer = co_await RequireGame().GetAchievementsStatusAsync();
        Show(answer.achievements);
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(SyncFailedKey, PanelFriendly(&error)));
    }
}

void AchievementsPanelController::Show(const std::vector<networking::AchievementSnapshot>& list) {
    frame.RenderRows(
        GetEngine(), RowPrefix, list,
        [this](ClaimRowView& row, const networking::AchievementSnapshot& achievement) {
            row.Show(
                engine::Verbatim(achievement.title.empty() ? achievement.id : achievement.title),
                engine::Localized("rewards.progress", achievement.progress, achievement.target),
                engine::LocalText([achievement] { return AchievementRewardText(achievement); }));
            // Claimed is tested first, so an achievement marked both claimed and claimable reads
            // as claimed.
            const char* label = achievement.claimed     ? "rewards.claimed"
                                : achievement.claimable ? "rewards.claim"
                                                        : "rewards.locked";
            // The id is copied into the closure because `list` belongs to an answer that is gone
            // by the time of a press.
            row.SetButton(0, label, achievement.claimable,
                          [this, id = achievement.id] { Claim(id); });
            row.SetRewardItems({achievement.rewardItemId, ""});
        });
    StartTask(ShowRewardPicturesAsync(frame.rows));
    // Without a positive pitch the rows keep their positions. With a pitch of 120, rows 0, 1 and 2
    // go to y 0, -120 and -240.
    if (rowPitch <= 0) return;
    for (std::size_t i = 0; i < frame.rows.size(); ++i) {
        frame.rows[i]->GetNode().Rect().SetAnchoredPosition({0, -rowPitch * static_cast<float>(i)});
    }
}

void AchievementsPanelController::Claim(const std::string& id) {
    if (frame.busy || networking::IsBlank(id)) return;
    StartTask(ClaimAsync(id));
}

// Takes the id by value: the refresh below rebinds the buttons and so replaces the closure that
// held the caller's string.
engine::Task<> AchievementsPanelController::ClaimAsync(std::string id) {
    ui::ScopedBusy busy(frame.busy);
    try {
        const auto answer = co_await RequireGame().ClaimAchievementAsync(id);
        frame.SetStatus(answer.alreadyClaimed
                            ? engine::Localized("achievements.already_claimed")
                            : engine::LocalText([coins = answer.coins, gems = answer.gems] {
                                  return PaidText(coins, gems);
                              }));
        // Runs while `busy` is still held, so further claims are ignored until the rows are bound
        // again. RefreshAsync handles its own errors, so a failed refresh reports SyncFailedKey
        // and not ActionFailedKey.
        co_await RefreshAsync();
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(ActionFailedKey, PanelFriendly(&error)));
    }
}

}  // namespace velmora::lobby
