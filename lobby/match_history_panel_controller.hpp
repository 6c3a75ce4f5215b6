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

// The player's ended matches from the server, newest first, a page at a time: OLDER goes to
// the next page by the server's cursor, NEWER back along the cursors already walked. REPLAY
// fetches the match's replay and opens it in the "Match" scene.
class MatchHistoryPanelController : public engine::Component {
  public:
    static constexpr int RowsPerPage = 4;
    static constexpr const char* SyncFailedKey = "history.sync_failed";

    engine::Node* panel = nullptr;
    engine::Text* statusText = nullptr;
    std::array<HistoryRowViews, RowsPerPage> rows{};
    engine::Button* newerButton = nullptr;
    engine::Button* olderButton = nullptr;

    void Open();
    void ShowOlder();
    void ShowNewer();
    void Replay(std::size_t row);
    void Render();

    const std::optional<networking::MatchHistoryResponse>& Page() const { return _page; }

  private:
    engine::Task<> LoadAsync(std::string cursor);
    engine::Task<> ReplayAsync(std::string matchId);

    std::optional<networking::MatchHistoryResponse> _page;
    // The cursor of every page shown before this one, and this one's.
    std::vector<std::string> _earlierCursors;
    std::string _cursor;
    bool _loading = false;
};

}  // namespace velmora::lobby
