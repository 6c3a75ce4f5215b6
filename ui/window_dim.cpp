/*
 * Stretches a dimming rectangle past its canvas's frame to the window's edges. AddWindowDim
 * creates the node, fills it and attaches a WindowCover, whose lifecycle methods all lead to
 * Refit. Refit takes the frame and scale from the nearest CanvasScaler above the node, has
 * OffsetsFor turn them into offsets, and applies these.
 */
#include "ui/window_dim.hpp"

#include "engine/engine.hpp"
#include "engine/platform/platform.hpp"
#include "engine/ui/canvas.hpp"
#include "ui/frame_layout.hpp"

namespace velmora::presentation {

void WindowCover::OffsetsFor(engine::RectF frame, float scale, engine::ScreenSize screen,
                             engine::Vec2& offsetMin, engine::Vec2& offsetMax) {
    const float s = scale > 0 ? scale : 1.0f;
    // On a screen 1000 wide, a frame 800 wide at x 100 leaves right = 100; at scale 2 the
    // horizontal offsets are -50 and 50.
    const float right = static_cast<float>(screen.width) - frame.x - frame.width;
    const float below = static_cast<float>(screen.height) - frame.y - frame.height;
    // Canvas units have y up: the band below the frame is the lower offset.
    offsetMin = {-frame.x / s, -below / s};
    offsetMax = {right / s, frame.y / s};
}

void WindowCover::Awake() {
    GetNode().Rect().Stretch();
    Refit();
}

void WindowCover::OnEnable() {
    Refit();
}

void WindowCover::Update() {
    Refit();
}

void WindowCover::Refit() {
    const engine::ScreenSize screen = GetEngine().GetPlatform().Screen();
    // Without a CanvasScaler above, these values stay and both offsets come out zero.
    engine::RectF frame{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    float scale = 1;
    for (engine::Node* up = GetNode().Parent(); up; up = up->Parent()) {
        if (auto* scaler = up->GetComponent<engine::CanvasScaler>()) {
            frame = scaler->FrameOnScreen(screen);
            scale = scaler->ScaleFactorFor(screen);
            break;
        }
    }
    engine::Vec2 offsetMin;
    engine::Vec2 offsetMax;
    OffsetsFor(frame, scale, screen, offsetMin, offsetMax);
    engine::RectTransform& rect = GetNode().Rect();
    // Update comes here constantly, so unchanged offsets are not written again.
    if (rect.OffsetMin() == offsetMin && rect.OffsetMax() == offsetMax) return;
    rect.SetOffsets(offsetMin, offsetMax);
}

engine::Node& AddWindowDim(engine::Node& panel, engine::Color color) {
    engine::Node& dim = panel.GetEngine().CreateNode("Dim", &panel);
    layout::Fill(dim, color);
    dim.AddComponent<WindowCover>();
    // Drawn first and hit last: the panel's content lies over it.
    dim.SetSiblingIndex(0);
    return dim;
}

}  // namespace velmora::presentation
