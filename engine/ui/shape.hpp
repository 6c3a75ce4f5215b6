#pragma once

#include <vector>

#include "engine/ui/graphic.hpp"

namespace velmora::engine {

// A filled shape inside the node's rectangle, for art drawn in code (board cells, pawns,
// badges), drawn by the paths of engine/render/shape_paths.hpp. Polygon points are fractions of the
// rectangle (0,0 lower left, 1,1 upper right) and must make a convex outline.
class Shape : public Graphic {
  public:
    enum class Kind { Rectangle, Ellipse, RoundedRectangle, Polygon };

    Kind GetKind() const { return kind_; }
    void SetKind(Kind kind) { kind_ = kind; }
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { cornerRadius_ = radius; }
    void SetPoints(std::vector<Vec2> points) { points_ = std::move(points); }

    void Draw(Renderer& renderer, float alpha) override;
    bool HitTest(Vec2 screenPoint) const override;
    std::unique_ptr<Component> Clone() const override;

  private:
    Kind kind_ = Kind::Rectangle;
    float cornerRadius_ = 12;
    std::vector<Vec2> points_;
};

}  // namespace velmora::engine
