/*
 * Shows the win picture over the board. BuildWinEffect prepares a hidden node, Play activates it
 * and resets the clock, and each Update adds real time and passes the total to ShowAt, which sets
 * scale and opacity.
 */
#include "match/win_effect_view.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/image.hpp"
#include "ui/frame_layout.hpp"
#include "ui/picture_slot.hpp"

namespace velmora::presentation {

float WinEffectView::ScaleAt(float seconds) {
    if (seconds < GrowSeconds) {
        // Ease out with an overshoot ("back"): from 0.3 past 1 and back to 1 at the end.
        constexpr float kOvershoot = 1.7f;
        // t runs from -1 to 0. At the start eased is 0 and the scale 0.3; halfway, at 0.3 s, t is
        // -0.5, eased 1.0875 and the scale about 1.06.
        const float t = seconds / GrowSeconds - 1;
        const float eased = 1 + t * t * ((kOvershoot + 1) * t + kOvershoot);
        return 0.3f + 0.7f * eased;
    }
    // The phase is 0 when growth ends, so the sine joins at scale 1 without a jump.
    const float phase = 2 * std::numbers::pi_v<float> * BreathsPerSecond * (seconds - GrowSeconds);
    return 1 + BreathScale * std::sin(phase);
}

void WinEffectView::Play(std::shared_ptr<engine::Texture> picture) {
    // A picture that cannot be shown leaves the view as it was.
    if (!image || !ui::ShowPicture(*image, std::move(picture))) return;
    GetNode().SetActive(true);
    _playing = true;
    _elapsed = 0;
    // Applied at once, so the node does not appear at full size before its first Update.
    ShowAt(0);
}

void WinEffectView::Update() {
    if (!_playing) return;
    _elapsed += GetEngine().GetTime().RealDelta();
    ShowAt(_elapsed);
}

void WinEffectView::ShowAt(float seconds) {
    GetNode().Rect().SetScale(ScaleAt(seconds));
    if (image) image->SetColor({1, 1, 1, std::clamp(seconds / FadeSeconds, 0.0f, 1.0f)});
}

WinEffectView& BuildWinEffect(engine::Node& board) {
    engine::Node& node = layout::Cover(board, "WinEffect");
    WinEffectView& view = node.AddComponent<WinEffectView>();
    view.image = &ui::MakePictureSlot(layout::Cover(node, "Picture"));
    node.SetActive(false);
    return view;
}

}  // namespace velmora::presentation
