/*
 * Keeps non-owning pointers to the pawn views together with their event subscriptions, so the
 * views must stay alive until Clear or their last use here.
 */
#include "match/pawn_board.hpp"

#include "match/pawn_view.hpp"

namespace velmora::presentation {

std::string PawnBoard::Key(int color, int index) {
    return std::to_string(color) + ":" + std::to_string(index);
}

// A second view with the same colour and index replaces the first in the map, while the first
// one's subscriptions remain until Clear.
void PawnBoard::Add(PawnView& view, Handler clicked, Handler stepped) {
    view.Initialize(view.Color(), view.PawnIndex());
    subscriptions_.emplace_back(view.Clicked, std::move(clicked));
    subscriptions_.emplace_back(view.Stepped, std::move(stepped));
    views_[Key(core::ToInt(view.Color()), view.PawnIndex())] = &view;
}

// Gives null for a pawn that was not added.
PawnView* PawnBoard::View(int color, int index) const {
    const auto found = views_.find(Key(color, index));
    return found == views_.end() ? nullptr : found->second;
}

PawnView* PawnBoard::View(core::PlayerColor color, int index) const {
    return View(core::ToInt(color), index);
}

void PawnBoard::ClearSelectable() {
    for (const auto& [key, view] : views_) view->SetSelectable(false);
}

void PawnBoard::Clear() {
    subscriptions_.clear();
    views_.clear();
}

}  // namespace velmora::presentation
