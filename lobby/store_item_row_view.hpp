#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/event.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "protocol/store_records.hpp"

namespace velmora::engine {
class Button;
class Image;
class Text;
}  // namespace velmora::engine

namespace velmora::lobby {

class StoreItemPreviewView;
class StorePanelController;

// One row of the store: the item's picture, title, details, state and the one action
// button. Copies of the panel's template; each copy points at its own labels and button. The
// picture is the item's small preview from the store's preview pack (fetched in the
// background once for every row); tapping it opens the larger preview.
class StoreItemRowView : public engine::Component {
  public:
    engine::Text* titleText = nullptr;
    engine::Text* detailsText = nullptr;
    engine::Text* stateText = nullptr;
    engine::Button* actionButton = nullptr;
    engine::Text* actionLabel = nullptr;
    engine::Button* pictureButton = nullptr;
    engine::Image* pictureImage = nullptr;
    StoreItemPreviewView* preview = nullptr;

    void Configure(engine::Text* title, engine::Text* details, engine::Text* state,
                   engine::Button* action, engine::Text* actionText);
    // The picture on its button, and the larger preview its tap opens.
    void ConfigurePicture(engine::Button* button, engine::Image* image,
                          StoreItemPreviewView* largerPreview);
    // Shows the row for `item` (hides it for none) and fills its labels and button.
    void Bind(StorePanelController* controller, const networking::StoreItemSnapshot* item,
              bool owned, bool equipped);
    // The button shows the download of the item's pack while it runs.
    void ShowDownload(float fraction);
    // The button asks to pay the item's price (a press pays it).
    void ShowPriceQuestion();
    void OnAction();
    void OnPicture();

    const networking::StoreItemSnapshot* Item() const { return _item ? &*_item : nullptr; }

    std::unique_ptr<engine::Component> Clone() const override;
    void RemapReferences(const engine::CloneMap& map) override;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void ShowAction(engine::LocalText label, bool enabled);
    engine::Task<> ShowPictureAsync(std::string itemId, std::string assetKey);

    StorePanelController* _controller = nullptr;
    std::optional<networking::StoreItemSnapshot> _item;
    bool _owned = false;
    bool _equipped = false;
    std::shared_ptr<engine::Texture> _picture;
    engine::Button* _subscribed = nullptr;
    engine::SubscriptionId _subscription = 0;
    engine::Button* _pictureSubscribed = nullptr;
    engine::SubscriptionId _pictureSubscription = 0;
};

}  // namespace velmora::lobby
