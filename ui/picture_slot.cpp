/*
 * Sets up picture nodes that stay hidden until a texture arrives, then turns that texture into a
 * sprite and switches the node on.
 */
#include "ui/picture_slot.hpp"

#include "engine/scene/node.hpp"
#include "engine/ui/image.hpp"

namespace velmora::ui {

engine::Image& MakePictureSlot(engine::Node& node) {
    engine::Image& image = node.AddComponent<engine::Image>();
    image.SetRaycastTarget(false);
    image.SetPreserveAspect(true);
    node.SetActive(false);
    return image;
}

bool ShowPicture(engine::Image& slot, std::shared_ptr<engine::Texture> picture) {
    // Returning here leaves the slot's sprite and active flag untouched.
    if (!picture) return false;
    slot.SetSprite(engine::Sprite::Whole(std::move(picture)));
    slot.GetNode().SetActive(true);
    return true;
}

}  // namespace velmora::ui
