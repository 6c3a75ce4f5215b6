#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/backend.hpp"
#include "engine/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/layout_direction.hpp"

namespace velmora::engine {
class Node;
}

namespace velmora::presentation {

// Lays a screen drawn on the portrait reference out wide in a landscape window. On its
// canvas's node: in a window at least 4:3 wide the canvas scaler takes the wide reference,
// and every block of the screen (a child of the canvas pinned to its lower-left corner, or
// such a child of a panel stretched over the canvas) moves, whole and uniformly scaled, with
// the portrait region its centre lies in to that region's wide place. A panel's block moves
// with the region it lies wholly inside; one in no region (a dialog's box) is centred and
// shrunk to fit. An unfolded block lays its own children out as blocks instead (a screen
// that splits into two columns). The blocks' insides are left alone, and in a portrait
// window every block is back where it was built.
class WideLayout : public engine::Component {
  public:
    // A rectangle of the portrait reference (y up) and the lower-left corner and scale it is
    // drawn at on the wide reference, as laid out left to right.
    struct Region {
        engine::RectF portrait;
        engine::Vec2 wideOrigin;
        float scale = 1;
    };

    static constexpr engine::Vec2 WideReference{1920, 1080};
    static bool IsWide(engine::ScreenSize screen);

    void Configure(std::vector<Region> regions) { regions_ = std::move(regions); }
    // In a wide window `container` (a block of the canvas) covers its parent, and its own
    // children are placed as blocks by `regions`, given in its portrait units.
    void Unfold(const engine::Node& container, std::vector<Region> regions) {
        unfolded_[&container] = std::move(regions);
    }

  protected:
    void Start() override;
    void Update() override;

  private:
    // A block's rectangle as it was built.
    struct Placement {
        engine::Vec2 anchorMin;
        engine::Vec2 anchorMax;
        engine::Vec2 size;
        engine::Vec2 position;
        engine::Vec2 scale;
    };
    struct State {
        bool wide = false;
        engine::LayoutDirection direction = engine::LayoutDirection::LeftToRight;
        std::size_t blocks = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    State Current() const;
    void Apply(const State& state);
    // Calls `visit(block, regions, inPanel)` for every block under `parent`, and with null
    // regions for an unfolded container.
    template <class Visit>
    void ForEachBlock(engine::Node& parent, bool inPanel, Visit& visit) const;
    void PlaceBlock(engine::Node& block, const std::vector<Region>* regions, const State& state,
                    bool inPanel);
    // The region `frame` (portrait units) lies in: wholly when `whole`, else by its centre.
    static const Region* RegionOf(const std::vector<Region>& regions, engine::RectF frame,
                                  bool whole);

    std::vector<Region> regions_;
    std::unordered_map<const engine::Node*, std::vector<Region>> unfolded_;
    engine::Vec2 portraitReference_;
    std::unordered_map<const engine::Node*, Placement> built_;
    State applied_;
};

}  // namespace velmora::presentation
