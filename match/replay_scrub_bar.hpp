#pragma once

#include "engine/event.hpp"
#include "engine/input/pointer_handlers.hpp"
#include "engine/scene/component.hpp"

namespace velmora::engine {
class Node;
}

namespace velmora::presentation {

// The bar over a replay's cards: a track with a knob at the card shown. A press or a drag
// on the track asks for the place under the pointer, as a fraction from the start (0) to the
// end (1) of the match; in a right-to-left language the match runs from the right.
class ReplayScrubBar : public engine::Component,
                       public engine::PointerDownHandler,
                       public engine::DragHandler {
  public:
    engine::Event<float> Scrubbed;

    // Builds the track and its knob under `node`, which covers `width` x `height`.
    static ReplayScrubBar& Build(engine::Node& node, float width, float height);

    // Puts the knob at `fraction` of the way.
    void SetFraction(float fraction);
    // The fraction of the way under the screen point `x`.
    float FractionAt(float x) const;

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;

  private:
    engine::Node* knob_ = nullptr;
    engine::Node* done_ = nullptr;
    float width_ = 0;
    float height_ = 0;
};

}  // namespace velmora::presentation
