#pragma once

#include "core/player_color.hpp"
#include "engine/math.hpp"
#include "ui/cached_graphic.hpp"

namespace velmora::engine {
class Renderer;
}

namespace velmora::presentation {

// Each seat's shape, which tells the seats apart without their colours. Green, the colour
// the common deficiencies confuse most often (with red, with yellow, with blue), has the ring,
// the shape least like the others.
enum class SeatMark { Triangle, Ring, Square, Diamond };

SeatMark MarkOf(core::PlayerColor color);

// The mark centred on `centre`, within `radius` of it; the four cover about the same area, so
// that none looks heavier than the others.
void FillSeatMark(engine::Renderer& renderer, const engine::Affine2& world, SeatMark mark,
                  engine::Vec2 centre, float radius, engine::Color color);

// The colour a mark is drawn in on a field of the seat's colour: dark on light seats, white on
// dark ones.
engine::Color MarkInk(engine::Color field);

// One seat's mark filling its node's square, in the graphic's colour: on a pawn, over its
// piece or its skin's picture.
class SeatMarkGraphic : public layout::CachedGraphic {
  public:
    SeatMarkGraphic() { SetRaycastTarget(false); }
    void SetMark(SeatMark mark);

  protected:
    void Paint(engine::Renderer& renderer, const engine::Affine2& world, const engine::RectF& local,
               engine::Color color) override;

  private:
    SeatMark mark_ = SeatMark::Triangle;
};

}  // namespace velmora::presentation
