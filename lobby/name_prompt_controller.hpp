#pragma once

#include "engine/event.hpp"
#include "engine/scene/component.hpp"

namespace velmora::engine {
class Button;
class Node;
class TextInput;
}  // namespace velmora::engine

namespace velmora::lobby {

class LobbyController;

// The first start's offer to choose a display name, on the home screen above its buttons
// (which stay free): shown once the profile is loaded while the account has no display name
// and this installation has not answered it. SAVE saves the typed name through the profile
// (the server checks it; a refusal shows on the status line and the offer stays); LATER or
// the back key put it away. It does not come again once answered or once the account has a
// display name, also after a restart.
class NamePromptController : public engine::Component {
  public:
    static constexpr const char* SeenName = "choose_name";

    struct Views {
        engine::Node* prompt = nullptr;
        engine::TextInput* nameInput = nullptr;
        engine::Button* saveButton = nullptr;
        engine::Button* laterButton = nullptr;
    };

    NamePromptController(Views views, LobbyController& lobby) : views_(views), lobby_(lobby) {}

    // The hidden offer on the home panel, with its controller.
    static NamePromptController& Build(engine::Node& homePanel, LobbyController& lobby);

    bool IsShown() const;
    void Save();
    void Later();

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Answer();

    const Views views_;
    LobbyController& lobby_;
    bool decided_ = false;
    engine::EventSubscription<> saveSubscription_;
    engine::EventSubscription<> laterSubscription_;
    engine::EventSubscription<> backSubscription_;
};

}  // namespace velmora::lobby
