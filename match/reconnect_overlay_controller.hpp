#pragma once

#include <string>

#include "engine/event.hpp"
#include "engine/scene/component.hpp"
#include "protocol/match_messages.hpp"

namespace velmora::engine {
class Button;
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::networking {
class MatchRealtimeService;
class QuorviGameService;
}  // namespace velmora::networking

namespace velmora::presentation {

// Covers the match screen with "RECONNECTING..." while the connection to the game server
// is lost, and uncovers it when the connection comes back, the server accepts the rejoin,
// or the match's end arrives. When the attempts have failed it says "CONNECTION LOST" and
// offers RETRY (try again now) and LEAVE (back to the lobby); attempts go on meanwhile.
class ReconnectOverlayController : public engine::Component {
  public:
    static constexpr const char* ReconnectingText = "RECONNECTING...";
    static constexpr const char* ConnectionLostText = "CONNECTION LOST";

    struct Views {
        engine::Node* overlay = nullptr;
        engine::Text* messageText = nullptr;
        engine::Node* waitingMarks = nullptr;  // shown while attempts run
        engine::Node* actions = nullptr;       // RETRY and LEAVE, once they have failed
        engine::Button* retryButton = nullptr;
        engine::Button* leaveButton = nullptr;
    };

    explicit ReconnectOverlayController(Views views) : views_(views) {}

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void SetVisible(bool visible, const char* messageKey);
    void ShowReconnecting();
    void ShowLost();
    void Hide();
    void Retry();
    void Leave();

    const Views views_;
    networking::QuorviGameService* _game = nullptr;
    networking::MatchRealtimeService* _realtime = nullptr;
    bool _lost = false;  // the attempts failed and no RETRY is running
    engine::EventSubscription<const std::string&> _lostSubscription;
    engine::EventSubscription<> _restoredSubscription;
    engine::EventSubscription<> _failedSubscription;
    engine::EventSubscription<> _acceptedSubscription;
    engine::EventSubscription<const networking::MatchEndedMessage&> _endedSubscription;
    engine::EventSubscription<> _retrySubscription;
    engine::EventSubscription<> _leaveSubscription;
};

}  // namespace velmora::presentation
