#pragma once

#include <string>

#include "engine/event.hpp"
#include "engine/scene/component.hpp"

namespace velmora::engine {
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::networking {
class MatchRealtimeService;
class QuorviGameService;
}  // namespace velmora::networking

namespace velmora::presentation {

// Covers the match screen with "RECONNECTING..." while the connection to the game server
// is lost, and uncovers it when the connection comes back or the server accepts the rejoin.
class ReconnectOverlayController : public engine::Component {
  public:
    static constexpr const char* ReconnectingText = "RECONNECTING...";

    ReconnectOverlayController(engine::Node* overlay, engine::Text* messageText)
        : overlay_(overlay), messageText_(messageText) {}

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void SetVisible(bool visible, const std::string& message);

    engine::Node* const overlay_;
    engine::Text* const messageText_;
    networking::QuorviGameService* _game = nullptr;
    networking::MatchRealtimeService* _realtime = nullptr;
    engine::EventSubscription<const std::string&> _lostSubscription;
    engine::EventSubscription<> _restoredSubscription;
    engine::EventSubscription<> _acceptedSubscription;
};

}  // namespace velmora::presentation
