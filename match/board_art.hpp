#pragma once

#include <array>
#include <memory>

#include "core/player_color.hpp"
#include "engine/render/texture.hpp"
#include "ui/cached_graphic.hpp"
#include "ui/match_palette.hpp"

namespace velmora::presentation {

// The board picture drawn in code on the 15 x 15 grid of BoardGridMap: the cross of ring
// cells, the four coloured yards with their pawn slots, the home lanes, the start and
// safe cells, and the home centre, inside a frame of `frameWidth` on every side of its
// node's square rectangle. A board skin's picture is the ground under them and the frame
// around them: the game's cells stay where they are, drawn over it.
class BoardView : public layout::CachedGraphic {
  public:
    BoardView() { SetRaycastTarget(false); }

    float frameWidth = 14;

    // The colours seated in the match; the others' yards and lanes are drawn grey, as
    // seats out of play. All four until told otherwise.
    void SetColorsInPlay(std::array<bool, core::kColorCount> inPlay);
    bool InPlay(core::PlayerColor color) const { return inPlay_[core::ToInt(color)]; }
    // The seats' colours and whether their marks are drawn (on the yard, the home lane and
    // the start cell).
    void SetSeatStyle(SeatStyle style);
    const SeatStyle& Style() const { return style_; }
    // The skin's picture, stretched over the whole rectangle; null for the plain frame.
    void SetGround(std::shared_ptr<engine::Texture> ground);
    const std::shared_ptr<engine::Texture>& Ground() const { return ground_; }

  protected:
    void Paint(engine::Renderer& renderer, const engine::Affine2& world, const engine::RectF& local,
               engine::Color color) override;
    bool Opaque() const override { return !ground_; }

  private:
    engine::Color ShownSeat(core::PlayerColor color) const;
    void PaintGround(engine::Renderer& renderer, const engine::Affine2& world,
                     const engine::RectF& local, const engine::RectF& square) const;

    std::array<bool, core::kColorCount> inPlay_{true, true, true, true};
    SeatStyle style_;
    std::shared_ptr<engine::Texture> ground_;
};

}  // namespace velmora::presentation
