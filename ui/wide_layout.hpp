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
// such a child of a panel covering the canvas) moves, whole and uniformly scaled, with the
// portrait region its centre lies in to that region's wide place. A panel's block moves
// with the region it lies wholly inside; one in no region (a dialog's box) is centred and
// shrunk to fit. The blocks' insides are left alone,
// and in a portrait window every block is back where it was built.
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

  protected:
    void Start() override;
    void Update() override;

  private:
    struct Placement {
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
    void PlaceBlock(engine::Node& block, const State& state, bool inPanel);
    // The region `frame` (portrait units) lies in: wholly when `whole`, else by its centre.
    const Region* RegionOf(engine::RectF frame, bool whole) const;

    std::vector<Region> regions_;
    engine::Vec2 portraitReference_;
    std::unordered_map<const engine::Node*, Placement> built_;
    State applied_;
};

}  // namespace velmora::presentation
