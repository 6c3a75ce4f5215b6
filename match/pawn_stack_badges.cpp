/*
 * Recounts the stacks on every update from the pawns' current positions, so no other code has to
 * report a move.
 */
#include "match/pawn_stack_badges.hpp"

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/scene/node.hpp"
#include "engine/ui/text.hpp"
#include "match/pawn_view.hpp"

namespace velmora::presentation {

void PawnStackBadges::Update() {
    struct Stack {
        int count = 0;
        const Entry* top = nullptr;
    };
    // The key is the colour and the rounded position: pawns of one colour at x 120.3 and 119.8
    // both count at 120, while another colour there forms its own stack.
    std::map<std::tuple<int, long, long>, Stack> stacks;
    for (const Entry& entry : entries) {
        if (!entry.pawn || !entry.pawn->GetNode().ActiveInHierarchy()) continue;
        const engine::Vec2 at = entry.pawn->Rect().AnchoredPosition();
        Stack& stack =
            stacks[{core::ToInt(entry.pawn->Color()), std::lround(at.x), std::lround(at.y)}];
        ++stack.count;
        // The highest sibling index is drawn last, so its badge is not covered by the rest of the
        // stack.
        if (!stack.top ||
            entry.pawn->GetNode().SiblingIndex() > stack.top->pawn->GetNode().SiblingIndex()) {
            stack.top = &entry;
        }
    }
    // All badges are hidden first, which clears those of stacks that have since split up.
    for (const Entry& entry : entries) {
        if (entry.badge) entry.badge->GetNode().SetActive(false);
    }
    for (const auto& [cell, stack] : stacks) {
        if (stack.count < 2 || !stack.top->badge) continue;
        stack.top->badge->GetNode().SetActive(true);
        stack.top->badge->SetText(engine::Localized("common.number", stack.count));
    }
}

}  // namespace velmora::presentation
