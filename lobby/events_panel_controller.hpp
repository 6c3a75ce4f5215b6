#pragma once

#include <set>
#include <string>

#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "lobby/event_row_view.hpp"
#include "lobby/panel.hpp"
#include "lobby/panel_frame.hpp"
#include "protocol/event_records.hpp"

namespace velmora::lobby {

// The running events, one row each (title, multipliers, end time) under the event's picture
// from its content pack; when none runs, that line and below it the event that comes next
// (its start in place of its end). Opening the panel fetches the events anew and fetches the packs
// of remote events in the background, under the network policy; a row shows its picture once the
// pack is on the device, and a placeholder while it downloads or when it could not be fetched, with
// RETRY, which downloads the pack at the player's request.
class EventsPanelController : public engine::Component, public Panel {
  public:
    static constexpr const char* SyncFailedKey = "events.sync_failed";
    static constexpr const char* ArtLoadingKey = "events.art_loading";
    static constexpr const char* ArtFailedKey = "events.art_failed";

    PanelFrame<EventRowView> frame;
    // The line shown when no event runs.
    engine::Text* eventsText = nullptr;
    float rowPitch = 0;
    // How far the next event's row sits below the top, clear of that line.
    float upcomingOffset = 0;

    void Configure(engine::Node* root, engine::Node* content, engine::Node* rowTemplate,
                   engine::Text* body, engine::Text* status, LobbyController* owner);
    void Open() override;
    void Close() override;
    // Fetches the pack `label` again because the player asked: the network policy does not
    // hold it back. Nothing while a fetch of that pack runs.
    void RetryArt(const std::string& label);

  private:
    engine::Task<> OpenAsync();
    void Render(const networking::EventsStatusResponse& answer);
    void StartArt(const std::string& label, bool userInitiated);
    engine::Task<> ShowPackArtAsync(std::string label, bool userInitiated);
    engine::Task<> ShowRowArtAsync(std::string label, bool fetched);

    // The packs whose rows wait for a fetch this panel runs.
    std::set<std::string> _fetching;
};

}  // namespace velmora::lobby
