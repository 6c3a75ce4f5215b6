#pragma once

#include <optional>

#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "lobby/claim_row_view.hpp"
#include "lobby/panel.hpp"
#include "lobby/panel_frame.hpp"
#include "protocol/season_records.hpp"

namespace velmora::lobby {

// The season pass: title, season XP and tier, the premium track's state and one row per
// tier with its free and premium rewards and a claim button for each. Unlocking is by XP
// against the tier's requirement, as the server reports them.
class SeasonPanelController : public engine::Component, public Panel {
  public:
    static constexpr const char* RowPrefix = "SeasonTier_";
    static constexpr const char* SyncFailedKey = "season.sync_failed";
    static constexpr const char* ActionFailedKey = "season.action_failed";

    PanelFrame<ClaimRowView> frame;
    engine::Text* titleText = nullptr;
    engine::Text* progressText = nullptr;
    engine::Text* premiumText = nullptr;
    float rowPitch = 0;

    void Configure(engine::Node* root, engine::Node* content, engine::Node* rowTemplate,
                   engine::Text* title, engine::Text* progress, engine::Text* premium,
                   engine::Text* status, LobbyController* owner);
    void Open() override;
    void Close() override;
    engine::Task<> RefreshAsync();
    void Render();
    void Claim(int tier, bool premium);

    const std::optional<networking::SeasonStatusResponse>& State() const { return _state; }

  private:
    engine::Task<> OpenAsync();
    engine::Task<> ClaimAsync(int tier, bool premium);
    void BindRow(ClaimRowView& row, const networking::SeasonTierRewardSnapshot& reward,
                 const networking::SeasonProgressSnapshot& progress);

    std::optional<networking::SeasonStatusResponse> _state;
};

}  // namespace velmora::lobby
