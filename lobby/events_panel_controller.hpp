#pragma once

#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "lobby/claim_row_view.hpp"
#include "lobby/panel_frame.hpp"
#include "protocol/event_records.hpp"

namespace velmora::lobby {

// The running events as one text (title, multipliers, end time), and the background
// download of the content packs of remote events, so that their art is on the device when
// the player meets it. No rows, no kept state, no actions.
class EventsPanelController : public engine::Component {
  public:
    static constexpr const char* SyncFailedKey = "events.sync_failed";

    PanelFrame<ClaimRowView> frame;
    engine::Text* eventsText = nullptr;

    void Configure(engine::Node* root, engine::Text* body, engine::Text* status,
                   LobbyController* owner);
    void Open();
    void Close();

  private:
    engine::Task<> OpenAsync();
};

}  // namespace velmora::lobby
