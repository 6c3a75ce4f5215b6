#pragma once

#include <vector>

#include "engine/scene/component.hpp"

namespace velmora::engine {
class Text;
}

namespace velmora::presentation {

class PawnView;

// Pawns that share a cell are drawn on one point; the topmost pawn of each colour there
// carries a badge with their number, so that a player can tell two pawns (a block) or four
// (all home) from one.
class PawnStackBadges : public engine::Component {
  public:
    // Each pawn view's badge: a text on a node that is shown only while it counts a stack.
    struct Entry {
        PawnView* pawn = nullptr;
        engine::Text* badge = nullptr;
    };
    std::vector<Entry> entries;

  protected:
    void Update() override;
};

}  // namespace velmora::presentation
