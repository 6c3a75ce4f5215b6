#include "ui/safe_area_fitter.hpp"

#include "engine/engine.hpp"
#include "engine/platform/platform.hpp"

namespace velmora::presentation {

void SafeAreaFitter::AnchorsFor(engine::RectF safe, engine::ScreenSize screen, engine::Vec2& min,
                                engine::Vec2& max) {
    const float width = screen.width > 0 ? static_cast<float>(screen.width) : 1.0f;
    const float height = screen.height > 0 ? static_cast<float>(screen.height) : 1.0f;
    const float bottom = height - (safe.y + safe.height);
    min = {safe.x / width, bottom / height};
    max = {(safe.x + safe.width) / width, (bottom + safe.height) / height};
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
    AnchorsFor(safe, screen, min, max);
    _rect->SetAnchors(min, max);
    _rect->SetOffsets({0, 0}, {0, 0});
    _lastSafe = safe;
    _lastSize = screen;
}

}  // namespace velmora::presentation
