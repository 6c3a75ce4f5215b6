#include "engine/ui/graphic.hpp"

#include "engine/scene/node.hpp"

namespace velmora::engine {

bool Graphic::HitTest(Vec2 screenPoint) const {
    return GetNode().Rect().ContainsScreenPoint(screenPoint);
}

}  // namespace velmora::engine
