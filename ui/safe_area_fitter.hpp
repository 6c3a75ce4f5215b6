#pragma once

#include "engine/backend.hpp"
#include "engine/math.hpp"
#include "engine/scene/component.hpp"

namespace velmora::engine {
class RectTransform;
}

namespace velmora::presentation {

// Keeps its own rectangle inside the screen's safe area (clear of notches and rounded
// corners) by anchoring it to the safe area's fractions of its canvas's frame (the whole
// screen, or the reference frame a fitting canvas scaler centres on it), and refits it when
// the safe area or the screen size changes (a rotation).
class SafeAreaFitter : public engine::Component {
  public:
    // The anchors that cover `safe` (pixels, y down as the platform reports it) within a
    // screen of `screen` pixels; the rectangle's own y axis points up.
    static void AnchorsFor(engine::RectF safe, engine::ScreenSize screen, engine::Vec2& min,
                           engine::Vec2& max);
    // The same within `frame` (screen pixels, y down); the part of `safe` outside the
    // frame is left out.
    static void AnchorsFor(engine::RectF safe, engine::RectF frame, engine::Vec2& min,
                           engine::Vec2& max);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Apply(engine::RectF safe, engine::ScreenSize screen);
    engine::RectF FrameOnScreen(engine::ScreenSize screen) const;

    engine::RectTransform* _rect = nullptr;
    engine::RectF _lastSafe;
    engine::ScreenSize _lastSize;
};

}  // namespace velmora::presentation
