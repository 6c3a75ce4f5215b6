#pragma once

#include "engine/math.hpp"
#include "engine/scene/component.hpp"

namespace velmora::engine {

class Renderer;

// A component that draws inside its node's rectangle. Graphics are what pointer input
// hits: one with RaycastTarget set takes pointer events for its node.
class Graphic : public Component {
  public:
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }
    // A multiplier set by a button or toggle for its pressed, hovered and disabled looks.
    void SetTint(Color tint) { tint_ = tint; }
    Color Tint() const { return tint_; }

    virtual void Draw(Renderer& renderer, float alpha) = 0;
    virtual bool HitTest(Vec2 screenPoint) const;

  protected:
    void CopyGraphicSettings(const Graphic& original);
    Color DrawColor(float alpha) const {
        Color c = color_ * tint_;
        c.a *= alpha;
        return c;
    }

  private:
    Color color_{1, 1, 1, 1};
    Color tint_{1, 1, 1, 1};
    bool raycastTarget_ = true;
};

}  // namespace velmora::engine
