#pragma once

#include <memory>

#include "engine/math.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/graphic.hpp"

namespace velmora::engine {
class Renderer;
}

namespace velmora::layout {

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
    // The picture changed for a reason of its own: paint it again on the next draw.
    void Repaint() { cache_.reset(); }

  private:
    bool Refresh(engine::Renderer& renderer, int width, int height, const engine::RectF& local);

    std::unique_ptr<engine::Texture> cache_;
    engine::Color cachedColor_{};
};

}  // namespace velmora::layout
