#pragma once

#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::engine {
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::lobby {

class LobbyController;
class ProgressChartsView;

// The progress panel: the last page of the player's history (`PageSize` matches) drawn as the
// rating line and the wins and losses per mode, the rating ending at the profile's.
class ProgressChartsController : public engine::Component {
  public:
    static constexpr int PageSize = 20;

    engine::Node* panel = nullptr;
    engine::Text* statusText = nullptr;
    ProgressChartsView* charts = nullptr;
    LobbyController* lobby = nullptr;

    void Open();
    bool Loaded() const { return _loaded; }

  private:
    engine::Task<> LoadAsync();

    bool _loaded = false;
};

}  // namespace velmora::lobby
