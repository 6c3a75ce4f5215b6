/*
 * Copies the settings shared by graphics into a clone, and by default hit-tests the node's whole
 * rectangle, whatever is drawn there.
 */
#include "engine/ui/graphic.hpp"

#include "engine/scene/node.hpp"

namespace velmora::engine {

void Graphic::CopyGraphicSettings(const Graphic& original) {
    CopyComponentSettings(original);
    color_ = original.color_;
    tint_ = original.tint_;
    raycastTarget_ = original.raycastTarget_;
}

bool Graphic::HitTest(Vec2 screenPoint) const {
    return GetNode().Rect().ContainsScreenPoint(screenPoint);
}

}  // namespace velmora::engine
