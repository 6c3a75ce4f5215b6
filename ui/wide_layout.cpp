/*
 * Rearranges a portrait screen for wide windows and puts it back for portrait ones. Each Update
 * compares the window shape, reading direction and block count with the state last applied, and
 * only a difference leads to Apply. ForEachBlock finds the blocks for both counting and placing,
 * so the two agree on what a block is. PlaceBlock works from the rectangle recorded when it first
 * met a block, so repeated layouts do not add up.
 */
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

// A panel over the whole canvas, or over its safe area.
bool IsStretched(const engine::Node& node) {
    const engine::RectTransform& rect = node.Rect();
    return rect.AnchorMin().x < rect.AnchorMax().x && rect.AnchorMin().y < rect.AnchorMax().y;
}

bool Contains(engine::RectF outer, engine::RectF inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

bool WideLayout::IsWide(engine::ScreenSize screen) {
    // Multiplying across avoids a division, and exactly 4:3 counts as wide: 1024 by 768 gives 3072
    // on both sides.
    return screen.width * 3 >= screen.height * 4;
}

template <class Visit>
void WideLayout::ForEachBlock(engine::Node& parent, bool inPanel, Visit& visit) const {
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
        engine::Node& child = *parent.Child(i);
        // This test comes first because an unfolded container is stretched while wide and would
        // then pass for a panel.
        if (auto unfolded = unfolded_.find(&child); unfolded != unfolded_.end()) {
            visit(child, nullptr, false);
            for (std::size_t j = 0; j < child.ChildCount(); ++j) {
                if (IsPinned(*child.Child(j))) visit(*child.Child(j), &unfolded->second, false);
            }
        } else if (IsPinned(child)) {
            visit(child, &regions_, inPanel);
        } else if (IsStretched(child)) {
            ForEachBlock(child, true, visit);
        }
    }
}

void WideLayout::Start() {
    // Read before the first Update, which may replace it with the wide reference.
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
    auto count = [&state](engine::Node&, const std::vector<Region>*, bool) { ++state.blocks; };
    ForEachBlock(GetNode(), false, count);
    return state;
}

void WideLayout::Apply(const State& state) {
    if (auto* scaler = GetComponent<engine::CanvasScaler>())
        scaler->SetReferenceResolution(state.wide ? WideReference : portraitReference_);
    auto place = [this, &state](engine::Node& block, const std::vector<Region>* regions,
                                bool inPanel) { PlaceBlock(block, regions, state, inPanel); };
    ForEachBlock(GetNode(), false, place);
    applied_ = state;
}

void WideLayout::PlaceBlock(engine::Node& block, const std::vector<Region>* regions,
                            const State& state, bool inPanel) {
    engine::RectTransform& rect = block.Rect();
    const Placement built =
        built_
            .try_emplace(&block, Placement{rect.AnchorMin(), rect.AnchorMax(), rect.SizeDelta(),
                                           rect.AnchoredPosition(), rect.Scale()})
            .first->second;
    if (!state.wide) {
        rect.SetAnchors(built.anchorMin, built.anchorMax);
        rect.SetSizeDelta(built.size);
        rect.SetAnchoredPosition(built.position);
        rect.SetScale(built.scale);
        return;
    }
    // An unfolded container covers its parent, so that its blocks are placed on the canvas.
    if (!regions) {
        rect.Stretch();
        return;
    }
    const engine::Vec2 size = built.size * built.scale;
    // The built position is the block's centre: 400 by 130 at (490, 105) gives a frame starting at
    // (290, 40).
    const engine::RectF frame{built.position.x - size.x / 2, built.position.y - size.y / 2, size.x,
                              size.y};
    if (const Region* region = RegionOf(*regions, frame, inPanel)) {
        engine::Vec2 origin = region->wideOrigin;
        // The engine mirrors a block that follows the reading direction; one that keeps its
        // place moves with its region's mirrored place and keeps its place inside it.
        if (state.direction == engine::LayoutDirection::RightToLeft &&
            block.Mirroring() != engine::LayoutMirroring::Follow) {
            // A region 1080 wide at scale 0.5 with origin 100 moves to 1920 - 100 - 540 = 1280,
            // which leaves the same 100 on the right.
            origin.x = WideReference.x - origin.x - region->portrait.width * region->scale;
        }
        const engine::Vec2 offset = built.position - region->portrait.Min();
        rect.SetAnchoredPosition(origin + offset * region->scale);
        rect.SetScale(built.scale * region->scale);
        return;
    }
    // A block outside both regions and panels is left as it stands.
    if (!inPanel) return;
    // The 1 keeps small boxes from growing. A box of 980 by 1600 gets min(1, 1.92, 0.65) = 0.65.
    const float fit = std::min({1.0f, (WideReference.x - 2 * kFitMargin) / size.x,
                                (WideReference.y - 2 * kFitMargin) / size.y});
    rect.SetAnchoredPosition(WideReference * 0.5f);
    rect.SetScale(built.scale * fit);
}

const WideLayout::Region* WideLayout::RegionOf(const std::vector<Region>& regions,
                                               engine::RectF frame, bool whole) {
    // The first match wins, so order matters where regions overlap.
    for (const Region& region : regions) {
        if (whole ? Contains(region.portrait, frame) : region.portrait.Contains(frame.Center()))
            return &region;
    }
    return nullptr;
}

}  // namespace velmora::presentation
