#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "lobby/panel_frame.hpp"
#include "protocol/history_records.hpp"

namespace velmora::engine {
class Button;
}

namespace velmora::lobby {

// One row of the history: when and what, who else played, the result and the card check,
// and REPLAY.
struct HistoryRowViews {
    engine::Node* root = nullptr;
    engine::Text* when = nullptr;
    engine::Text* players = nullptr;
    engine::Text* result = nullptr;
    engine::Button* replay = nullptr;
};

// The player's ended matches, newest first, a page at a time: those of the server, or (after
// THIS DEVICE) those played on this device, kept in its match book. OLDER goes to the next
// page by the page's cursor, NEWER back along the cursors already walked. REPLAY opens the
// match's replay (fetched from the server, or the device's record) in the "Match" scene.
class MatchHistoryPanelController : public engine::Component {
  public:
    static constexpr int RowsPerPage = 4;
    static constexpr const char* SyncFailedKey = "history.sync_failed";

    engine::Node* panel = nullptr;
    engine::Text* statusText = nullptr;
    std::array<HistoryRowViews, RowsPerPage> rows{};
    engine::Button* newerButton = nullptr;
    engine::Button* olderButton = nullptr;
    engine::Text* sourceLabel = nullptr;

    void Open();
    void ShowOlder();
    void ShowNewer();
    void Replay(std::size_t row);
    // Between the server's matches and this device's.
    void ToggleSource();
    bool OnDevice() const { return _onDevice; }
    void Render();

    const std::optional<networking::MatchHistoryResponse>& Page() const { return _page; }

  private:
    engine::Task<> LoadAsync(std::string cursor);
    // A page of the device's match book from the record `cursor` (a number; empty for 0).
    void LoadOnDevice(const std::string& cursor);
    void ShowPage(std::string cursor);
    engine::Task<> ReplayAsync(std::string matchId);

    std::optional<networking::MatchHistoryResponse> _page;
    // The cursor of every page shown before this one, and this one's.
    std::vector<std::string> _earlierCursors;
    std::string _cursor;
    // The device's records of the page shown, when it shows the device's matches.
    std::vector<std::string> _deviceRecords;
    bool _onDevice = false;
    bool _loading = false;
};

}  // namespace velmora::lobby
