/*
 * Plays the sounds of steps and captures and moves a captured pawn back to its yard slot.
 * PlayCapture starts the sound and the vibration at once and then awaits the chosen motion, so a
 * caller that awaits it goes on when the pawn is home. With a board, both motions end in a Snap to
 * progress -1, the yard.
 */
#include "match/match_effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"
#include "engine/platform/platform.hpp"
#include "engine/tasks/awaitables.hpp"
#include "match/board_grid_map.hpp"
#include "match/match_scene_views.hpp"
#include "match/pawn_view.hpp"
#include "settings/settings_service.hpp"

namespace velmora::presentation {

using settings::SettingsService;

// Shares ownership of the clips but borrows the engine, the board and the audio source. These, and
// this object, must outlive a running capture task.
MatchEffects::MatchEffects(engine::Engine& engine, const MatchSceneViews& views)
    : engine_(engine),
      board_(views.boardRect),
      source_(views.sfxSource),
      stepClip_(views.pawnStepClip),
      captureClip_(views.captureClip) {}

// A missing source or clip means silence, not an error. The setting is read at each call, so a
// change during a match counts from the next sound.
void MatchEffects::Play(const engine::AudioClip* clip, float volume) const {
    if (source_ && clip && SettingsService::IsSoundEnabled()) source_->PlayOneShot(clip, volume);
}

void MatchEffects::PlayStep() const {
    Play(stepClip_.get(), StepVolume);
}

engine::Task<> MatchEffects::PlayCapture(PawnView& captured, CaptureMotion motion) const {
    Play(captureClip_.get(), 1.0f);
    if (SettingsService::IsHapticEnabled()) engine_.GetPlatform().Vibrate();
    if (motion == CaptureMotion::PulseInPlace) {
        co_await PulseInPlace(captured);
    } else {
        co_await SlideHome(captured);
    }
}

// Takes four waits of 0.055 s, 0.22 s in all. Both factors apply to the scale saved at the start,
// so they do not add up: from 1 it goes 1.16, 0.92, 1.16, 0.92 and back to 1.
engine::Task<> MatchEffects::PulseInPlace(PawnView& view) const {
    // The captured pawn pulses over the one that took its cell.
    engine::Node& node = view.GetNode();
    if (node.Parent()) node.SetSiblingIndex(static_cast<int>(node.Parent()->ChildCount()) - 1);
    const engine::Vec2 scale = view.Rect().Scale();
    for (int pulse = 0; pulse < 2; ++pulse) {
        view.Rect().SetScale(scale * 1.16f);
        co_await engine::WaitRealSeconds(CapturePulseSeconds);
        view.Rect().SetScale(scale * 0.92f);
        co_await engine::WaitRealSeconds(CapturePulseSeconds);
    }
    view.Rect().SetScale(scale);
    if (board_) view.Snap(board_->Rect(), -1);
}

engine::Task<> MatchEffects::SlideHome(PawnView& view) const {
    if (!board_) co_return;
    const engine::RectTransform& board = board_->Rect();
    const engine::Vec2 start = view.Rect().AnchoredPosition();
    const engine::Vec2 end = BoardGridMap::Anchored(board, view.Color(), -1, view.PawnIndex());
    const engine::Time& time = engine_.GetTime();
    double elapsed = 0;
    while (elapsed < CaptureSlideSeconds) {
        co_await engine::NextFrame();
        elapsed += time.GameDelta();
        const float t = static_cast<float>(std::clamp(elapsed / CaptureSlideSeconds, 0.0, 1.0));
        // Squaring t makes the pawn start slowly, while the sine swells it most halfway: at 0.16 s
        // t is 0.5, with a quarter of the way done and the scale at 1.12.
        view.Rect().SetAnchoredPosition(start + (end - start) * (t * t));
        view.Rect().SetScale(1.0f + CaptureSlideGrowth * std::sin(std::numbers::pi_v<float> * t));
    }
    view.Rect().SetScale(1.0f);
    view.Snap(board, -1);
}

}  // namespace velmora::presentation
