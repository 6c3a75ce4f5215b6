/*
 * Build lays a track, a filled part and a knob under one node and puts the bar's component on that
 * node. A press or drag is turned into a fraction and raised through Scrubbed; the bar does not
 * move its own knob then. The listener has to answer with SetFraction, which keeps the knob at the
 * place the replay really shows.
 */
#include "match/replay_scrub_bar.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/localization/localization.hpp"
#include "engine/scene/node.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"

namespace velmora::presentation {

namespace ui = layout;

namespace {

constexpr float kKnob = 56;
constexpr float kTrack = 16;

}  // namespace

ReplayScrubBar& ReplayScrubBar::Build(engine::Node& node, float width, float height) {
    // The whole bar takes the pointer, so that a press beside the thin track still counts.
    ui::Fill(node, engine::Color{0, 0, 0, 0});
    // The track, filled part and knob ignore the pointer, so presses reach the node that has the
    // handlers. Each is centred in height: at 76 high, the track starts at (76 - 16) / 2 = 30.
    ui::Fill(ui::Child(node, "Track", {0, (height - kTrack) / 2, width, kTrack}),
             MatchPalette::Plate, engine::Shape::Kind::RoundedRectangle, kTrack / 2)
        .SetRaycastTarget(false);
    engine::Node& done = ui::Child(node, "Done", {0, (height - kTrack) / 2, 0, kTrack});
    ui::Fill(done, MatchPalette::Accent, engine::Shape::Kind::RoundedRectangle, kTrack / 2)
        .SetRaycastTarget(false);
    // Starts half its width to the left, so that its centre lies on the track's beginning.
    engine::Node& knob = ui::Child(node, "Knob", {-kKnob / 2, (height - kKnob) / 2, kKnob, kKnob});
    ui::Fill(knob, MatchPalette::PlateText, engine::Shape::Kind::Ellipse).SetRaycastTarget(false);
    ReplayScrubBar& bar = node.AddComponent<ReplayScrubBar>();
    bar.knob_ = &knob;
    bar.done_ = &done;
    bar.width_ = width;
    bar.height_ = height;
    return bar;
}

void ReplayScrubBar::SetFraction(float fraction) {
    // At 964 wide, 0.25 gives x = 241. The filled part is then 241 wide and centred at 120.5, so
    // it runs from the track's start to the knob's centre.
    const float x = std::clamp(fraction, 0.0f, 1.0f) * width_;
    knob_->Rect().SetAnchoredPosition({x, height_ / 2});
    done_->Rect().SetSizeDelta({x, kTrack});
    done_->Rect().SetAnchoredPosition({x / 2, height_ / 2});
}

float ReplayScrubBar::FractionAt(float x) const {
    const engine::RectF rect = GetNode().Rect().ScreenRect();
    // A bar without width has no place to measure and would divide by zero.
    if (rect.width <= 0) return 0;
    const float fromLeft = std::clamp((x - rect.x) / rect.width, 0.0f, 1.0f);
    // For a bar from 100 to 300 on screen, a press at 150 is 0.25 from the left, which is 0.75 of
    // the match in a right-to-left language.
    return GetEngine().GetLocalization().IsRightToLeft() ? 1 - fromLeft : fromLeft;
}

void ReplayScrubBar::OnPointerDown(const engine::PointerEvent& event) {
    Scrubbed.Raise(FractionAt(event.position.x));
}

void ReplayScrubBar::OnDrag(const engine::PointerEvent& event) {
    Scrubbed.Raise(FractionAt(event.position.x));
}

}  // namespace velmora::presentation
