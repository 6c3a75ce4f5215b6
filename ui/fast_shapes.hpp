#pragma once

#include <memory>
#include <span>

#include "engine/math.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/graphic.hpp"

namespace velmora::engine {
class Renderer;
}

namespace velmora::layout {

// Filled shapes for art drawn in code, kept cheap for the software renderer: triangles
// have small bounding boxes (it scans each one's whole box, so a fan from one rim point
// across a large shape costs many times its area), and opaque colours are written without
// blending (which it does pixel by pixel).
void FillRect(engine::Renderer& renderer, const engine::Affine2& world, const engine::RectF& rect,
              engine::Color color);
void FillPolygon(engine::Renderer& renderer, const engine::Affine2& world,
                 std::span<const engine::Vec2> convexOutline, engine::Color color);
void FillEllipse(engine::Renderer& renderer, const engine::Affine2& world, engine::Vec2 centre,
                 engine::Vec2 radii, engine::Color color);
// A rectangle body and four corner fans; an axis-aligned body takes the fast fill path.
void FillRoundedRect(engine::Renderer& renderer, const engine::Affine2& world,
                     const engine::RectF& rect, float radius, engine::Color color);

// A picture drawn in code once into a texture at its size on screen (leaving out the
// node's own scale, so that a pulse or a bounce reuses it) and copied from there. It is
// painted again when its size or colour changes.
class CachedGraphic : public engine::Graphic {
  public:
    CachedGraphic();
    ~CachedGraphic() override;
    void Draw(engine::Renderer& renderer, float alpha) final;

  protected:
    // Paints `local` (the node's own space, y up) through `toPixels`, in `color`.
    virtual void Paint(engine::Renderer& renderer, const engine::Affine2& toPixels,
                       const engine::RectF& local, engine::Color color) = 0;
    // Covers its whole rectangle with opaque colour: copied without blending.
    virtual bool Opaque() const { return false; }

  private:
    bool Refresh(engine::Renderer& renderer, int width, int height, const engine::RectF& local);

    std::unique_ptr<engine::Texture> cache_;
    engine::Color cachedColor_{};
};

// A rectangle over the node's rectangle.
class Box : public engine::Graphic {
  public:
    void Draw(engine::Renderer& renderer, float alpha) override;
};

// A rounded rectangle over the node's rectangle.
class RoundedBox : public engine::Graphic {
  public:
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { cornerRadius_ = radius; }
    void Draw(engine::Renderer& renderer, float alpha) override;

  private:
    float cornerRadius_ = 12;
};

// An ellipse filling the node's rectangle.
class Ellipse : public engine::Graphic {
  public:
    void Draw(engine::Renderer& renderer, float alpha) override;
};

}  // namespace velmora::layout
