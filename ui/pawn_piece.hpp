#pragma once

#include "ui/cached_graphic.hpp"

namespace velmora::presentation {

// One pawn: a drop shadow, a white rim, the body in the graphic's colour and a highlight.
// The match board, the seat plates, the lobby and the overlays all show it.
class PawnPiece : public layout::CachedGraphic {
  protected:
    void Paint(engine::Renderer& renderer, const engine::Affine2& world, const engine::RectF& local,
               engine::Color color) override;
};

}  // namespace velmora::presentation
