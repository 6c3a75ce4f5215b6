#pragma once

#include <optional>
#include <string>

#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "lobby/panel.hpp"
#include "lobby/panel_frame.hpp"
#include "protocol/tournament_records.hpp"

namespace velmora::engine {
class Button;
}

namespace velmora::lobby {

class ClaimRowView;

// The server's knockout tournament: title, summary, the bracket as text round after round,
// register or leave while registration is open, and the join of the match the server
// assigned. While the panel is visible it refreshes itself every 3 seconds, so the bracket
// follows the games as they finish. A registration that costs coins asks first: the first
// tap names the fee on the button, the second pays it.
class TournamentPanelController : public engine::Component, public Panel {
  public:
    static constexpr const char* SyncFailedKey = "tournament.sync_failed";
    static constexpr const char* ActionFailedKey = "tournament.action_failed";
    static constexpr const char* JoinFailedKey = "tournament.join_failed";
    static constexpr double RefreshSeconds = 3;

    PanelFrame<ClaimRowView> frame;
    engine::Text* titleText = nullptr;
    engine::Text* summaryText = nullptr;
    engine::Text* bracketText = nullptr;
    engine::Button* actionButton = nullptr;
    engine::Text* actionLabel = nullptr;
    engine::Button* joinButton = nullptr;
    engine::Text* joinLabel = nullptr;

    void Configure(engine::Node* root, engine::Text* title, engine::Text* summary,
                   engine::Text* bracket, engine::Text* status, engine::Button* action,
                   engine::Text* actionText, engine::Button* join, engine::Text* joinText,
                   LobbyController* owner);
    void Open() override;
    void Close() override;
    void ToggleRegistration();
    void JoinAssignedMatch();
    engine::Task<> RefreshAsync();
    void Render();

    const std::optional<networking::TournamentStatusResponse>& State() const { return _state; }

  protected:
    // The periodic refresh.
    void Update() override;

  private:
    engine::Task<> OpenAsync();
    engine::Task<> ToggleAsync();
    engine::Task<> JoinAsync(std::string matchId);

    std::optional<networking::TournamentStatusResponse> _state;
    // The fee the panel last showed: the one the player is asked to confirm.
    int _shownFee = 0;
    bool _confirmingFee = false;
    bool _refreshing = false;
    double _nextRefreshAt = 0;
};

}  // namespace velmora::lobby
