#pragma once

#include "core/ruleset_config.hpp"
#include "engine/event.hpp"
#include "engine/math.hpp"
#include "engine/scene/component.hpp"

namespace velmora::engine {
class Button;
class Node;
}  // namespace velmora::engine

namespace velmora::presentation {

// The rules of a rule set on one illustrated card, over the whole of its parent: a line per
// rule with a small picture drawn from the game's own shapes (cards, pawns, the star cell),
// and CLOSE. The lobby and the match screen each build one; it opens hidden until Open,
// and the back key closes it like CLOSE. While it is open, the panels under it leave the back
// key to it (it subscribes at its first opening, after them, so they see it open).
class RulesCard : public engine::Component {
  public:
    // The card, hidden, as the last child of `parent` (so that it covers the others).
    static RulesCard& Build(engine::Node& parent,
                            const core::RulesetConfig& rules = core::RulesetConfig::Classic());
    // A button at `frame` on `parent` that opens `card`.
    static engine::Button& BuildOpenButton(engine::Node& parent, engine::RectF frame,
                                           RulesCard& card, int textSize = 30);

    void Open();
    void Close();
    bool IsOpen() const;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::EventSubscription<> backSubscription_;
};

}  // namespace velmora::presentation
