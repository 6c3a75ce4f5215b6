#pragma once

#include <memory>

#include "engine/render/texture.hpp"

namespace velmora::engine {
class Image;
class Node;
}  // namespace velmora::engine

namespace velmora::ui {

// Makes `node` (a layout::Child or layout::Cover) a picture, its aspect kept; hidden until it
// has a picture, and it takes no pointer input, so a button under it stays the thing tapped.
engine::Image& MakePictureSlot(engine::Node& node);
// Shows `picture` in a slot of MakePictureSlot; without a picture the slot stays hidden and
// the answer is false.
bool ShowPicture(engine::Image& slot, std::shared_ptr<engine::Texture> picture);

}  // namespace velmora::ui
