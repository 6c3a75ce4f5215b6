/*
 * Loads the season status, draws a row for each tier and sends the player's claims. Opening shows
 * the frame and then refreshes; a refresh stores the answer in _state and renders from it, binding
 * each row's two buttons to Claim. A successful claim does not edit the stored state but refreshes
 * it, so the rows follow what the server reports. The frame's busy flag lets one claim run at a
 * time.
 */
#include "lobby/season_panel_controller.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/lobby_texts.hpp"
#include "lobby/progress_texts.hpp"
#include "lobby/require_game.hpp"
#include "lobby/reward_pictures.hpp"
#include "ui/scoped_busy.hpp"
#include "ui/text_rules.hpp"

namespace velmora::lobby {
namespace {

bool Contains(const std::vector<std::int32_t>& values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Changes ASCII letters only, so the other bytes of a UTF-8 title stay as they are.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

}  // namespace

// Stores the pointers without building or loading anything, so it has to run before Open. The
// title, progress and premium texts may be null, and Render then skips them.
void SeasonPanelController::Configure(engine::Node* root, engine::Node* content,
                                      engine::Node* rowTemplate, engine::Text* title,
                                      engine::Text* progress, engine::Text* premium,
                                      engine::Text* status, LobbyController* owner) {
    frame.panel = root;
    frame.contentRoot = content;
    frame.rowTemplate = rowTemplate;
    titleText = title;
    progressText = progress;
    premiumText = premium;
    frame.statusText = status;
    frame.lobby = owner;
}

void SeasonPanelController::Open() {
    StartTask(OpenAsync());
}

engine::Task<> SeasonPanelController::OpenAsync() {
    frame.Show();
    co_await RefreshAsync();
}

void SeasonPanelController::Close() {
    if (frame.lobby) frame.lobby->ShowHome();
}

engine::Task<> SeasonPanelController::RefreshAsync() {
    try {
        // The state is replaced only once the request has succeeded, so after a failure the last
        // good answer and its rows remain, with the error in the status text.
        _state = co_await RequireGame().GetSeasonStatusAsync();
        Render();
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(SyncFailedKey, PanelFriendly(&error)));
    }
}

void SeasonPanelController::Render() {
    // Before the first answer, or with an answer lacking its config or progress, the panel is left
    // as it was.
    if (!_state || !_state->config || !_state->progress) return;
    const auto& config = *_state->config;
    const auto& progress = *_state->progress;
    if (titleText)
        titleText->SetText(networking::IsBlank(config.title)
                               ? engine::Localized("season.default_title")
                               : engine::Verbatim(Upper(config.title)));
    if (progressText) {
        progressText->SetText(
            engine::Localized("season.progress", Grouped(progress.xp), progress.tier));
    }
    if (premiumText) {
        premiumText->SetText(
            engine::Localized(progress.premium ? "season.premium_active" : "season.free_track"));
    }
    frame.RenderRows(GetEngine(), RowPrefix, config.rewards,
                     [&](ClaimRowView& row, const networking::SeasonTierRewardSnapshot& reward) {
                         BindRow(row, reward, progress);
                     });
    // Pictures load in a task of their own, so the rows can be used at once. The task gets its own
    // copy of the row list.
    StartTask(ShowRewardPicturesAsync(frame.rows));
    // A pitch of zero leaves the rows where they are. Otherwise they stack downwards from the top:
    // with a pitch of 200, the third row sits at -400.
    if (rowPitch <= 0) return;
    for (std::size_t i = 0; i < frame.rows.size(); ++i) {
        frame.rows[i]->GetNode().Rect().SetAnchoredPosition({0, -rowPitch * static_cast<float>(i)});
    }
}

void SeasonPanelController::BindRow(ClaimRowView& row,
                                    const networking::SeasonTierRewardSnapshot& reward,
                                    const networking::SeasonProgressSnapshot& progress) {
    // The reward text is made by a callback that can run after a refresh has replaced _state, so
    // it captures the reward by value. The free track is the first line and the premium track the
    // second; a track without rewards still gets its line, as a dash.
    row.Show(
        engine::Localized("season.tier", reward.tier),
        engine::Localized("season.xp_required", Grouped(reward.xpRequired)),
        engine::LocalText([reward] {
            return SeasonRewardText(reward.freeCoins, reward.freeGems, reward.freeItemId) + "\n" +
                   SeasonRewardText(reward.premiumCoins, reward.premiumGems, reward.premiumItemId);
        }));
    const bool claimedFree = Contains(progress.claimedFree, reward.tier);
    const bool claimedPremium = Contains(progress.claimedPremium, reward.tier);
    // Reaching the requirement exactly unlocks the tier: with 500 required, 499 XP is locked and
    // 500 is not.
    const bool locked = progress.xp < reward.xpRequired;
    const int tier = reward.tier;
    // Claimed is tested before locked, so a claimed tier keeps that label whatever the XP says.
    row.SetButton(0,
                  claimedFree ? "rewards.claimed"
                  : locked    ? "rewards.locked"
                              : "season.claim_free",
                  !claimedFree && !locked, [this, tier] { Claim(tier, false); });
    // A missing premium pass is named before a lack of XP, so without the pass an unclaimed tier
    // reads "season.premium" even when its XP is reached, and its button stays disabled.
    const char* premiumLabel = claimedPremium      ? "rewards.claimed"
                               : !progress.premium ? "season.premium"
                               : locked            ? "rewards.locked"
                                                   : "rewards.claim";
    row.SetButton(1, premiumLabel, !locked && !claimedPremium && progress.premium,
                  [this, tier] { Claim(tier, true); });
    // Free comes first and premium second, the same order as buttons 0 and 1.
    row.SetRewardItems({reward.freeItemId, reward.premiumItemId});
}

void SeasonPanelController::Claim(int tier, bool premium) {
    if (frame.busy || tier < 1) return;
    StartTask(ClaimAsync(tier, premium));
}

engine::Task<> SeasonPanelController::ClaimAsync(int tier, bool premium) {
    // Held until the coroutine ends, so the refresh after the claim is covered too and no claim
    // starts from rows about to be redrawn.
    ui::ScopedBusy busy(frame.busy);
    try {
        const auto answer = co_await RequireGame().ClaimSeasonTierAsync(tier, premium);
        frame.SetStatus(
            engine::Localized(answer.alreadyClaimed ? "season.already_claimed" : "season.claimed"));
        // RefreshAsync catches its own errors, so a failed reload after a successful claim is
        // reported as a sync failure, not as a failed claim.
        co_await RefreshAsync();
    } catch (const std::exception& error) {
        frame.SetStatus(engine::Localized(ActionFailedKey, PanelFriendly(&error)));
    }
}

}  // namespace velmora::lobby
