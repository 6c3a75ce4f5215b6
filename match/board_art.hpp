#pragma once

#include "core/player_color.hpp"
#include "engine/ui/graphic.hpp"

namespace velmora::presentation {

// The board picture drawn in code on the 15 x 15 grid of BoardGridMap: the cross of ring
// cells, the four coloured yards with their pawn slots, the home lanes, the start and
// safe cells, and the home centre. It fills its node's square rectangle.
class BoardView : public engine::Graphic {
  public:
    BoardView() { SetRaycastTarget(false); }
    void Draw(engine::Renderer& renderer, float alpha) override;
};

// One pawn: a drop shadow, a white rim, the body in the seat colour (the graphic's colour)
// and a highlight.
class PawnPiece : public engine::Graphic {
  public:
    void Draw(engine::Renderer& renderer, float alpha) override;
};

}  // namespace velmora::presentation
