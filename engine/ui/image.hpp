#pragma once

#include "engine/render/texture.hpp"
#include "engine/ui/graphic.hpp"

namespace velmora::engine {

// A picture, or a plain colour when it has none. Sliced draws the sprite's nine-slice:
// corners at their pixel size, edges and centre stretched. Keep-aspect fits a simple
// picture inside the rectangle without distorting it.
class Image : public Graphic {
  public:
    enum class Mode { Simple, Sliced };

    const Sprite& GetSprite() const { return sprite_; }
    void SetSprite(Sprite sprite) { sprite_ = std::move(sprite); }
    Mode GetMode() const { return mode_; }
    void SetMode(Mode mode) { mode_ = mode; }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value) { preserveAspect_ = value; }

    // The rectangle a simple picture covers inside `rect` (all of it unless keeping aspect).
    RectF FittedRect(const RectF& rect) const;
    void Draw(Renderer& renderer, float alpha) override;
    std::unique_ptr<Component> Clone() const override;

  private:
    void DrawSliced(Renderer& renderer, const RectF& rect, Color color) const;

    Sprite sprite_;
    Mode mode_ = Mode::Simple;
    bool preserveAspect_ = false;
};

}  // namespace velmora::engine
