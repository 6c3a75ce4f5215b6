#pragma once

#include "core/player_color.hpp"
#include "engine/event.hpp"
#include "engine/input/pointer_handlers.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::engine {
class CanvasGroup;
class Node;
class RectTransform;
}  // namespace velmora::engine

namespace velmora::presentation {

// The picture of one pawn on the board. It places itself through BoardGridMap, walks
// cell by cell with a small hop, pulses while it may be chosen, and reports clicks and
// steps; the match drivers decide everything else. Movement and pulse follow game time.
class PawnView : public engine::Component, public engine::PointerClickHandler {
  public:
    static constexpr float DefaultSecondsPerStep = 0.085f;
    static constexpr float DefaultHopHeight = 14.0f;
    static constexpr float PulseSpeed = 3.8f;
    static constexpr float PulseAmplitude = 0.08f;

    core::PlayerColor Color() const { return color_; }
    int PawnIndex() const { return pawnIndex_; }
    int Progress() const { return progress_; }
    bool Selectable() const { return selectable_; }

    float secondsPerStep = DefaultSecondsPerStep;
    float hopHeight = DefaultHopHeight;

    engine::Event<PawnView&> Clicked;
    engine::Event<PawnView&> Stepped;

    void Initialize(core::PlayerColor color, int pawnIndex);
    void Snap(const engine::RectTransform& board, int progress);
    // Walks from the shown progress to `toProgress`, raising Stepped at every cell reached;
    // Progress becomes `toProgress` when it ends. A negative target ends at once.
    engine::Task<> AnimateTo(const engine::RectTransform& board, int toProgress);
    void SetSelectable(bool value);
    // Shown exactly while the pawn is selectable: the mark that it may move.
    void SetMoveMarker(engine::Node* marker);

    void OnPointerClick(const engine::PointerEvent& event) override;

  private:
    engine::Task<> Pulse();
    void PlaceAt(engine::Vec2 offset, const engine::RectTransform& board);

    engine::CanvasGroup* canvasGroup_ = nullptr;
    core::PlayerColor color_ = core::PlayerColor::Red;
    int pawnIndex_ = 0;
    int progress_ = -1;
    bool selectable_ = false;
    engine::Task<> pulse_;
    engine::Node* moveMarker_ = nullptr;
};

}  // namespace velmora::presentation
