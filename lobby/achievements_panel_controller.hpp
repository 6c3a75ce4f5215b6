#pragma once

#include <string>

#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "lobby/claim_row_view.hpp"
#include "lobby/panel.hpp"
#include "lobby/panel_frame.hpp"
#include "protocol/achievement_records.hpp"

namespace velmora::lobby {

// The achievements as the server reports them: title, progress, reward and a claim button
// that the server's `claimable` enables. Rows are bound straight from each answer.
class AchievementsPanelController : public engine::Component, public Panel {
  public:
    static constexpr const char* RowPrefix = "Achievement_";
    static constexpr const char* SyncFailedKey = "achievements.sync_failed";
    static constexpr const char* ActionFailedKey = "achievements.action_failed";

    PanelFrame<ClaimRowView> frame;
    float rowPitch = 0;

    void Configure(engine::Node* root, engine::Node* content, engine::Node* rowTemplate,
                   engine::Text* status, LobbyController* owner);
    void Open() override;
    void Close() override;
    engine::Task<> RefreshAsync();
    void Claim(const std::string& id);
    // Binds the rows to `list` as an answer would.
    void Show(const std::vector<networking::AchievementSnapshot>& list);

  private:
    engine::Task<> OpenAsync();
    engine::Task<> ClaimAsync(std::string id);
};

}  // namespace velmora::lobby
