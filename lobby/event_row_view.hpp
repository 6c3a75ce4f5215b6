#pragma once

#include <memory>
#include <string>

#include "engine/event.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/scene/component.hpp"
#include "protocol/event_records.hpp"

namespace velmora::engine {
class Button;
class Image;
class Node;
class Text;
class Texture;
}  // namespace velmora::engine

namespace velmora::lobby {

class EventsPanelController;

// One event, running or next: its picture (the banner from its content pack) above its text. Until
// the picture is shown, a placeholder takes its place: loading, the download's percentage,
// or, when the pack could not be fetched, that the art is missing and RETRY. Copies of the
// panel's template; each copy points at its own parts.
class EventRowView : public engine::Component {
  public:
    engine::Image* artImage = nullptr;
    engine::Node* placeholder = nullptr;
    engine::Text* placeholderText = nullptr;
    engine::Button* retryButton = nullptr;
    engine::Text* eventText = nullptr;

    void Configure(engine::Image* art, engine::Node* artPlaceholder, engine::Text* artText,
                   engine::Button* retry, engine::Text* text);
    // Shows the row for `event`, running or, when `upcoming`, the one that comes next; its
    // picture at `address` of the pack `label` to come (no picture at all when either is
    // empty).
    void Bind(EventsPanelController* controller, const networking::EventSnapshot& event,
              bool upcoming, std::string label, std::string address);
    void Hide();

    void ShowLoading();
    void ShowDownload(float fraction);
    void ShowFailed();
    void ShowArt(std::shared_ptr<engine::Texture> picture);

    // The pack and the address of the picture the row waits for; empty when it has none.
    const std::string& Label() const { return _label; }
    const std::string& Address() const { return _address; }
    void OnRetry();

    std::unique_ptr<engine::Component> Clone() const override;
    void RemapReferences(const engine::CloneMap& map) override;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void ShowPlaceholder(engine::LocalText text, bool retry);

    EventsPanelController* _controller = nullptr;
    std::string _label;
    std::string _address;
    engine::Button* _subscribed = nullptr;
    engine::SubscriptionId _subscription = 0;
};

}  // namespace velmora::lobby
