#pragma once

#include <array>

#include "core/player_color.hpp"
#include "ui/cached_graphic.hpp"

namespace velmora::presentation {

// The board picture drawn in code on the 15 x 15 grid of BoardGridMap: the cross of ring
// cells, the four coloured yards with their pawn slots, the home lanes, the start and
// safe cells, and the home centre, inside a frame of `frameWidth` on every side of its
// node's square rectangle.
class BoardView : public layout::CachedGraphic {
  public:
    BoardView() { SetRaycastTarget(false); }

    float frameWidth = 14;

    // The colours seated in the match; the others' yards and lanes are drawn grey, as
    // seats out of play. All four until told otherwise.
    void SetColorsInPlay(std::array<bool, core::kColorCount> inPlay);
    bool InPlay(core::PlayerColor color) const { return inPlay_[core::ToInt(color)]; }

  protected:
    void Paint(engine::Renderer& renderer, const engine::Affine2& world, const engine::RectF& local,
               engine::Color color) override;
    bool Opaque() const override { return true; }

  private:
    engine::Color ShownSeat(core::PlayerColor color) const;

    std::array<bool, core::kColorCount> inPlay_{true, true, true, true};
};

}  // namespace velmora::presentation
