/*
 * Places a pawn on the board, walks it cell by cell and marks it while it can be chosen. Snap and
 * AnimateTo both turn progress into board positions through BoardGridMap, and the walk starts from
 * the progress that was stored last. SetSelectable keeps the click gate, the marker and the pulse
 * in step.
 */
#include "match/pawn_view.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.hpp"
#include "engine/tasks/awaitables.hpp"
#include "engine/ui/canvas.hpp"
#include "match/board_grid_map.hpp"

namespace velmora::presentation {

using engine::Vec2;

// The current selectable state is applied to the canvas group here, because SetSelectable skips
// the group while there is none.
void PawnView::Initialize(core::PlayerColor color, int pawnIndex) {
    canvasGroup_ = &GetNode().GetOrAddComponent<engine::CanvasGroup>();
    canvasGroup_->SetBlocksRaycasts(selectable_);
    color_ = color;
    pawnIndex_ = pawnIndex;
}

// Both anchors sit on the board's pivot, so the offset is measured from that point.
void PawnView::PlaceAt(Vec2 offset, const engine::RectTransform& board) {
    engine::RectTransform& rect = Rect();
    rect.SetAnchors(board.Pivot(), board.Pivot());
    rect.SetAnchoredPosition(offset);
}

void PawnView::Snap(const engine::RectTransform& board, int progress) {
    progress_ = progress;
    PlaceAt(BoardGridMap::Anchored(board, color_, progress, pawnIndex_), board);
}

engine::Task<> PawnView::AnimateTo(const engine::RectTransform& board, int toProgress) {
    // The path starts from progress_, which is updated only after the last step. Until then,
    // handlers of Stepped run while it still has the old value.
    const std::vector<Vec2> path =
        BoardGridMap::BuildStepPath(board, color_, progress_, toProgress, pawnIndex_);
    const engine::Time& time = GetEngine().GetTime();
    // The walking pawn passes over the others.
    if (!path.empty())
        GetNode().SetSiblingIndex(static_cast<int>(GetNode().Parent()->ChildCount()) - 1);
    for (const Vec2 to : path) {
        const Vec2 from = Rect().AnchoredPosition();
        float elapsed = 0;
        // With secondsPerStep at zero or below the loop is skipped, and the pawn goes straight to
        // the cell without waiting for a frame.
        while (elapsed < secondsPerStep) {
            co_await engine::NextFrame();
            elapsed += time.GameDelta();
            const float a =
                std::clamp(secondsPerStep > 0 ? elapsed / secondsPerStep : 1.0f, 0.0f, 1.0f);
            // Smooths the start and end of a step: a quarter of the time covers about 0.16 of the
            // way, half the time exactly 0.5. The hop is highest at that halfway point and returns
            // to zero at the end.
            const float eased = a * a * (3 - 2 * a);
            const float hop = hopHeight * std::sin(std::numbers::pi_v<float> * a);
            PlaceAt(from + (to - from) * eased + Vec2{0, hop}, board);
        }
        // Puts the pawn exactly on the cell before Stepped is raised, so no rounding from the hop
        // carries into the next step's start.
        PlaceAt(to, board);
        Stepped.Raise(*this);
    }
    progress_ = toProgress;
}

void PawnView::SetMoveMarker(engine::Node* marker) {
    moveMarker_ = marker;
    if (moveMarker_) moveMarker_->SetActive(selectable_);
}

void PawnView::SetSelectable(bool value) {
    selectable_ = value;
    if (moveMarker_) moveMarker_->SetActive(value);
    if (canvasGroup_) canvasGroup_->SetBlocksRaycasts(value);
    // The old pulse is dropped and the scale reset before a new one starts, so repeated calls do
    // not leave two pulses running or the pawn enlarged.
    pulse_ = {};
    Rect().SetScale(1.0f);
    if (value) pulse_ = Pulse();
}

engine::Task<> PawnView::Pulse() {
    const engine::Time& time = GetEngine().GetTime();
    float t = 0;
    while (selectable_) {
        co_await engine::NextFrame();
        t += time.GameDelta() * PulseSpeed;
        // Each cycle is half a sine wave, from scale 1 up to 1 + PulseAmplitude at t 0.5 and back,
        // so the jump to 0 is not visible.
        if (t >= 1) t = 0;
        Rect().SetScale(1 + PulseAmplitude * std::sin(std::numbers::pi_v<float> * t));
    }
    Rect().SetScale(1.0f);
}

void PawnView::OnPointerClick(const engine::PointerEvent&) {
    // A click counts only while the pawn is selectable and something listens to Clicked.
    if (selectable_ && Clicked.Count() > 0) Clicked.Raise(*this);
}

}  // namespace velmora::presentation
