#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "protocol/store_records.hpp"

namespace velmora::engine {
class Image;
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::lobby {

// The larger look at one store item, over the store when its row's picture is tapped: the
// item's picture, its name and whether it is owned or equipped, and CLOSE. It shows the small
// preview at once and the item's full picture when the item's pack is on the device. It
// fetches no pack: a purchase does, and a fetch of its own would refuse the purchase's
// download of the same pack while it ran.
class StoreItemPreviewView : public engine::Component {
  public:
    engine::Image* pictureImage = nullptr;
    engine::Text* titleText = nullptr;
    engine::Text* stateText = nullptr;

    void Show(const networking::StoreItemSnapshot& item, bool owned, bool equipped,
              std::shared_ptr<engine::Texture> preview);
    void Close();
    const std::string& ShownItemId() const { return _itemId; }

  protected:
    void OnDisable() override;

  private:
    engine::Task<> ShowFullPictureAsync(networking::StoreItemSnapshot item);

    std::string _itemId;
};

// Builds the preview over `panel` (hidden until a row opens it).
StoreItemPreviewView& BuildStoreItemPreview(engine::Node& panel);

}  // namespace velmora::lobby
