#pragma once

#include "engine/event.hpp"
#include "engine/scene/component.hpp"

namespace velmora::engine {
class Node;
}

namespace velmora::presentation {

// Over the board of an online match while the server has not answered for a few seconds:
// the turn's countdown may stand at 0 then, and the player learns why. A lost connection
// goes on to the reconnect overlay, which hides this.
class SlowConnectionNotice : public engine::Component {
  public:
    explicit SlowConnectionNotice(engine::Node& notice) : notice_(notice) {}

    // Builds the hidden notice on `canvas` and its controller on `host`.
    static SlowConnectionNotice& Build(engine::Node& canvas, engine::Node& host);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Node& notice_;
    engine::EventSubscription<bool> _slowSubscription;
};

}  // namespace velmora::presentation
