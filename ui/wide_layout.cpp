#include "ui/wide_layout.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/platform/platform.hpp"
#include "engine/ui/canvas.hpp"

namespace velmora::presentation {

namespace {

// The margin a centred dialog box keeps from the wide reference's edges.
constexpr float kFitMargin = 20;

bool IsPinned(const engine::Node& node) {
    const engine::RectTransform& rect = node.Rect();
    return rect.AnchorMin() == engine::Vec2{0, 0} && rect.AnchorMax() == engine::Vec2{0, 0};
}

bool IsCover(const engine::Node& node) {
    const engine::RectTransform& rect = node.Rect();
    return rect.AnchorMin() == engine::Vec2{0, 0} && rect.AnchorMax() == engine::Vec2{1, 1};
}

bool Contains(engine::RectF outer, engine::RectF inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Calls `visit(block, inPanel)` for every block of the canvas.
template <class Visit>
void ForEachBlock(engine::Node& canvas, Visit visit) {
    for (std::size_t i = 0; i < canvas.ChildCount(); ++i) {
        engine::Node& child = *canvas.Child(i);
        if (IsPinned(child)) {
            visit(child, false);
        } else if (IsCover(child)) {
            for (std::size_t j = 0; j < child.ChildCount(); ++j) {
                if (IsPinned(*child.Child(j))) visit(*child.Child(j), true);
            }
        }
    }
}

}  // namespace

bool WideLayout::IsWide(engine::ScreenSize screen) {
    return screen.width * 3 >= screen.height * 4;
}

void WideLayout::Start() {
    if (auto* scaler = GetComponent<engine::CanvasScaler>())
        portraitReference_ = scaler->ReferenceResolution();
    Update();
}

void WideLayout::Update() {
    const State state = Current();
    if (state == applied_) return;
    Apply(state);
}

WideLayout::State WideLayout::Current() const {
    State state;
    state.wide = IsWide(GetEngine().GetPlatform().Screen());
    state.direction = GetEngine().GetLayoutDirection();
    ForEachBlock(GetNode(), [&state](engine::Node&, bool) { ++state.blocks; });
    return state;
}

void WideLayout::Apply(const State& state) {
    if (auto* scaler = GetComponent<engine::CanvasScaler>())
        scaler->SetReferenceResolution(state.wide ? WideReference : portraitReference_);
    ForEachBlock(GetNode(), [this, &state](engine::Node& block, bool inPanel) {
        PlaceBlock(block, state, inPanel);
    });
    applied_ = state;
}

void WideLayout::PlaceBlock(engine::Node& block, const State& state, bool inPanel) {
    engine::RectTransform& rect = block.Rect();
    const Placement built =
        built_.try_emplace(&block, Placement{rect.AnchoredPosition(), rect.Scale()}).first->second;
    if (!state.wide) {
        rect.SetAnchoredPosition(built.position);
        rect.SetScale(built.scale);
        return;
    }
    const engine::Vec2 size = rect.SizeDelta() * built.scale;
    const engine::RectF frame{built.position.x - size.x / 2, built.position.y - size.y / 2, size.x,
                              size.y};
    if (const Region* region = RegionOf(frame, inPanel)) {
        engine::Vec2 origin = region->wideOrigin;
        // The engine mirrors a block that follows the reading direction; one that keeps its
        // place moves with its region's mirrored place and keeps its place inside it.
        if (state.direction == engine::LayoutDirection::RightToLeft &&
            block.Mirroring() != engine::LayoutMirroring::Follow) {
            origin.x = WideReference.x - origin.x - region->portrait.width * region->scale;
        }
        const engine::Vec2 offset = built.position - region->portrait.Min();
        rect.SetAnchoredPosition(origin + offset * region->scale);
        rect.SetScale(built.scale * region->scale);
        return;
    }
    if (!inPanel) return;
    const float fit = std::min({1.0f, (WideReference.x - 2 * kFitMargin) / size.x,
                                (WideReference.y - 2 * kFitMargin) / size.y});
    rect.SetAnchoredPosition(WideReference * 0.5f);
    rect.SetScale(built.scale * fit);
}

const WideLayout::Region* WideLayout::RegionOf(engine::RectF frame, bool whole) const {
    for (const Region& region : regions_) {
        if (whole ? Contains(region.portrait, frame) : region.portrait.Contains(frame.Center()))
            return &region;
    }
    return nullptr;
}

}  // namespace velmora::presentation
