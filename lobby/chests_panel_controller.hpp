#pragma once

#include <optional>
#include <string>

#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "lobby/claim_row_view.hpp"
#include "lobby/panel.hpp"
#include "lobby/panel_frame.hpp"
#include "protocol/chest_records.hpp"

namespace velmora::engine {
class Button;
}

namespace velmora::lobby {

// The four chests: the free one with its wait (the countdown ticks while the panel is
// shown), the victory chest filling with wins, and the tournament and season chests that
// wait to be opened. Opening answers the new state, which the panel shows.
class ChestsPanelController : public engine::Component, public Panel {
  public:
    static constexpr const char* SyncFailedKey = "chests.sync_failed";
    static constexpr const char* ActionFailedKey = "chests.action_failed";

    PanelFrame<ClaimRowView> frame;
    engine::Text* freeText = nullptr;
    engine::Text* victoryText = nullptr;
    engine::Text* tournamentText = nullptr;
    engine::Text* seasonText = nullptr;
    engine::Button* freeButton = nullptr;
    engine::Button* victoryButton = nullptr;
    engine::Button* tournamentButton = nullptr;
    engine::Button* seasonButton = nullptr;

    void Configure(engine::Node* root, engine::Text* free, engine::Text* victory,
                   engine::Text* tournament, engine::Text* season, engine::Text* status,
                   engine::Button* freeClaim, engine::Button* victoryClaim,
                   engine::Button* tournamentClaim, engine::Button* seasonClaim,
                   LobbyController* owner);
    void Open() override;
    void Close() override;
    engine::Task<> RefreshAsync();
    void Render();
    void ClaimFree() { Claim("free"); }
    void ClaimVictory() { Claim("victory"); }
    void ClaimTournament() { Claim("tournament"); }
    void ClaimSeason() { Claim("season"); }
    void Claim(const std::string& type);

    const std::optional<networking::ChestsStatusResponse>& State() const { return _state; }

  protected:
    // The free chest's countdown, redrawn when its minute changes.
    void Update() override;

  private:
    engine::Task<> OpenAsync();
    engine::Task<> ClaimAsync(std::string type);

    std::optional<networking::ChestsStatusResponse> _state;
    // The free chest's ready time whose arrival was asked of the server, so that a device
    // clock ahead of the server's asks once, not every frame.
    std::int64_t _askedAtReady = 0;
};

}  // namespace velmora::lobby
