#pragma once

#include "engine/backend.hpp"
#include "engine/math.hpp"
#include "engine/scene/component.hpp"

namespace velmora::engine {
class Node;
}

namespace velmora::presentation {

// Keeps its node over the whole window while its parent covers its canvas's frame: a fitting
// canvas leaves bands beside (or above and below) the reference frame, and a dialog's dimming
// must darken, and take the taps on, those too.
class WindowCover : public engine::Component {
  public:
    // The offsets, in canvas units, that stretch a rectangle covering `frame` (screen pixels,
    // y down) at `scale` pixels per unit over the whole of `screen`.
    static void OffsetsFor(engine::RectF frame, float scale, engine::ScreenSize screen,
                           engine::Vec2& offsetMin, engine::Vec2& offsetMax);

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    void Refit();
};

// A child "Dim" of `panel` that darkens the whole window under the panel's content and takes
// every tap there; `panel` covers its canvas.
engine::Node& AddWindowDim(engine::Node& panel, engine::Color color);

}  // namespace velmora::presentation
