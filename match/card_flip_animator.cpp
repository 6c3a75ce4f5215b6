/*
 * Runs the card reveal as one coroutine that advances a frame at a time on real time: flip,
 * bounce, shine, then the callback. Play guards it with playing_, which stays set until the
 * shine's fade-out begins. The fades run as separate tasks held in shineFade_, so the last one can
 * outlive the reveal that started it. Optional views are checked for null, and a missing one just
 * drops its part of the effect.
 */
#include "match/card_flip_animator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"
#include "engine/tasks/awaitables.hpp"
#include "engine/ui/text.hpp"
#include "settings/settings_service.hpp"

namespace velmora::presentation {

using engine::Vec2;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void SetActive(engine::Node* node, bool active) {
    if (node) node->SetActive(active);
}

}  // namespace

void CardFlipAnimator::Play(int result, std::function<void()> onComplete) {
    if (playing_) return;
    // Set before the task starts, so a second Play in the same frame is already turned away.
    playing_ = true;
    StartTask(Reveal(result, std::move(onComplete)));
}

void CardFlipAnimator::SetShineAlpha(float alpha) {
    if (shine) shine->SetColor(shine->GetColor().WithAlpha(alpha));
}

// Reads shine without a check, so callers must have one; Reveal tests it first. The fade starts
// from the current alpha, whatever an earlier fade left.
engine::Task<> CardFlipAnimator::FadeShine(float to, float seconds) {
    const engine::Time& time = GetEngine().GetTime();
    const float from = shine->GetColor().a;
    float elapsed = 0;
    while (elapsed < seconds) {
        co_await engine::NextFrame();
        elapsed += time.RealDelta();
        SetShineAlpha(from + (to - from) * std::min(1.0f, elapsed / seconds));
    }
}

engine::Task<> CardFlipAnimator::Reveal(int result, std::function<void()> onComplete) {
    const engine::Time& time = GetEngine().GetTime();
    if (settings::SettingsService::IsSoundEnabled() && flipAudio && flipClip) {
        flipAudio->PlayOneShot(flipClip.get());
    }

    engine::RectTransform* rect = card ? &card->Rect() : nullptr;
    // The lift is added to this remembered position, which is restored after the flip, so repeated
    // reveals don't drift.
    const Vec2 home = rect ? rect->AnchoredPosition() : Vec2{};
    if (numberText) numberText->SetText("");
    SetActive(frontFace, false);
    SetActive(backFace, true);
    // The previous reveal's fade-out may still be held here, because playing_ is cleared as that
    // fade starts.
    shineFade_ = {};
    SetShineAlpha(0);

    float t = 0;
    bool revealed = false;
    while (t < duration) {
        co_await engine::NextFrame();
        t += time.RealDelta();
        const float p = std::clamp(duration > 0 ? t / duration : 1.0f, 0.0f, 1.0f);
        const float s = std::sin(kPi * p);
        // Smoothstep easing, slow at both ends: p = 0.25 turns the card about 28 degrees, p = 0.5
        // exactly 90.
        const float turn = 180.0f * p * p * (3 - 2 * p);
        if (rect) {
            rect->SetAnchoredPosition(home + Vec2{0, liftPixels * s});
            rect->SetScale(1 + (zoom - 1) * s);
            rect->SetRotation(0, turn, 0);
        }
        // Past a quarter turn the card shows its other side, so the face is turned back
        // to read the right way round.
        if (frontFace) frontFace->Rect().SetRotation(0, turn > 90 ? 180.0f : 0.0f, 0);
        // At p = 0.5 the card is edge on, so the faces swap unseen, and the number is withheld
        // until then.
        if (!revealed && p >= 0.5f) {
            revealed = true;
            SetActive(backFace, false);
            SetActive(frontFace, true);
            if (numberText) numberText->SetText(engine::Localized("common.number", result));
        }
    }
    // The card's half turn and the face's counter-turn cancel out, so both are reset together with
    // no visible jump.
    if (rect) {
        rect->SetRotation(0, 0, 0);
        rect->SetAnchoredPosition(home);
    }
    if (frontFace) frontFace->Rect().SetRotation(0, 0, 0);

    float bounce = 0;
    while (bounce < BounceSeconds) {
        co_await engine::NextFrame();
        bounce += time.RealDelta();
        const float a = std::min(1.0f, bounce / BounceSeconds);
        if (rect) rect->SetScale(1 + BounceAmplitude * std::sin(kPi * a));
    }
    if (rect) rect->SetScale(1.0f);

    if (shine) {
        SetShineAlpha(0);
        shineFade_ = FadeShine(1, ShineInSeconds);
        co_await engine::WaitRealSeconds(ShineInSeconds);
        // Not awaited: completion is reported while the shine is still fading.
        shineFade_ = FadeShine(0, ShineOutSeconds);
    }
    // Cleared before the callback, so onComplete may itself call Play.
    playing_ = false;
    if (onComplete) onComplete();
}

}  // namespace velmora::presentation
