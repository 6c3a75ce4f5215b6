#pragma once

#include <memory>
#include <optional>

#include "engine/event.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/scene/component.hpp"
#include "protocol/store_records.hpp"

namespace velmora::engine {
class Button;
class Text;
}  // namespace velmora::engine

namespace velmora::lobby {

class StorePanelController;

// One row of the store: title, details, state and the one action button. Copies of the
// panel's template; each copy points at its own labels and button.
class StoreItemRowView : public engine::Component {
  public:
    engine::Text* titleText = nullptr;
    engine::Text* detailsText = nullptr;
    engine::Text* stateText = nullptr;
    engine::Button* actionButton = nullptr;
    engine::Text* actionLabel = nullptr;

    void Configure(engine::Text* title, engine::Text* details, engine::Text* state,
                   engine::Button* action, engine::Text* actionText);
    // Shows the row for `item` (hides it for none) and fills its labels and button.
    void Bind(StorePanelController* controller, const networking::StoreItemSnapshot* item,
              bool owned, bool equipped);
    // The button shows the download of the item's pack while it runs.
    void ShowDownload(float fraction);
    void OnAction();

    const networking::StoreItemSnapshot* Item() const { return _item ? &*_item : nullptr; }

    std::unique_ptr<engine::Component> Clone() const override;
    void RemapReferences(const engine::CloneMap& map) override;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void ShowAction(engine::LocalText label, bool enabled);

    StorePanelController* _controller = nullptr;
    std::optional<networking::StoreItemSnapshot> _item;
    engine::Button* _subscribed = nullptr;
    engine::SubscriptionId _subscription = 0;
};

}  // namespace velmora::lobby
