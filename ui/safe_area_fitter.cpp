/*
 * Turns the safe area, given in screen pixels, into anchors that are fractions of the canvas's
 * frame. Awake fits the rectangle once; Update then asks the platform again and calls Apply only
 * when the safe area or screen size differs from what Apply stored last.
 */
#include "ui/safe_area_fitter.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/platform/platform.hpp"
#include "engine/ui/canvas.hpp"

namespace velmora::presentation {

void SafeAreaFitter::AnchorsFor(engine::RectF safe, engine::ScreenSize screen, engine::Vec2& min,
                                engine::Vec2& max) {
    AnchorsFor(safe, {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)},
               min, max);
}

void SafeAreaFitter::AnchorsFor(engine::RectF safe, engine::RectF frame, engine::Vec2& min,
                                engine::Vec2& max) {
    // An empty frame is measured as 1 so that the divisions below stay finite.
    const float width = frame.width > 0 ? frame.width : 1.0f;
    const float height = frame.height > 0 ? frame.height : 1.0f;
    const auto fraction = [](float value) { return std::clamp(value, 0.0f, 1.0f); };
    const float left = fraction((safe.x - frame.x) / width);
    const float right = fraction((safe.x + safe.width - frame.x) / width);
    const float top = fraction((safe.y - frame.y) / height);
    const float bottom = fraction((safe.y + safe.height - frame.y) / height);
    // The y axis flips here, so the bottom edge gives the lower anchor. In a frame 1000 high, a
    // safe area from y 100 to 950 gives 0.05 and 0.9.
    min = {left, 1 - bottom};
    max = {right, 1 - top};
}

void SafeAreaFitter::Awake() {
    _rect = &GetNode().Rect();
    engine::Platform& platform = GetEngine().GetPlatform();
    Apply(platform.SafeArea(), platform.Screen());
}

void SafeAreaFitter::Update() {
    engine::Platform& platform = GetEngine().GetPlatform();
    const engine::RectF safe = platform.SafeArea();
    const engine::ScreenSize screen = platform.Screen();
    if (safe == _lastSafe && screen.width == _lastSize.width && screen.height == _lastSize.height) {
        return;
    }
    Apply(safe, screen);
}

void SafeAreaFitter::Apply(engine::RectF safe, engine::ScreenSize screen) {
    engine::Vec2 min;
    engine::Vec2 max;
    AnchorsFor(safe, FrameOnScreen(screen), min, max);
    _rect->SetAnchors(min, max);
    // Zero offsets put the edges exactly on the anchors.
    _rect->SetOffsets({0, 0}, {0, 0});
    _lastSafe = safe;
    _lastSize = screen;
}

engine::RectF SafeAreaFitter::FrameOnScreen(engine::ScreenSize screen) const {
    // The nearest scaler above this node decides the frame; one on the node itself is not looked
    // at. Without one, the frame is the whole screen.
    for (engine::Node* up = GetNode().Parent(); up; up = up->Parent()) {
        if (auto* scaler = up->GetComponent<engine::CanvasScaler>())
            return scaler->FrameOnScreen(screen);
    }
    return {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

}  // namespace velmora::presentation
