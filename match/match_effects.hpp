#pragma once

#include <memory>

#include "engine/tasks/task.hpp"

namespace velmora::engine {
class Audio;
class AudioClip;
class Engine;
class Node;
}  // namespace velmora::engine

namespace velmora::presentation {

class PawnView;
struct MatchSceneViews;

// How a captured pawn goes back to its yard slot: the local driver pulses it twice in place
// and then puts it there; the online view slides it there while it swells and shrinks.
enum class CaptureMotion { PulseInPlace, SlideHome };

// The effects of a walk and a capture, for both drivers: the step sound at every cell, and
// for a capture its sound, one vibration and the captured pawn's way home. Sounds play only
// while SettingsService::IsSoundEnabled() holds, the vibration only while IsHapticEnabled().
class MatchEffects {
  public:
    static constexpr float StepVolume = 0.42f;
    static constexpr double CapturePulseSeconds = 0.055;
    static constexpr double CaptureSlideSeconds = 0.32;
    static constexpr float CaptureSlideGrowth = 0.12f;

    MatchEffects(engine::Engine& engine, const MatchSceneViews& views);

    void PlayStep() const;
    engine::Task<> PlayCapture(PawnView& captured, CaptureMotion motion) const;

  private:
    void Play(const engine::AudioClip* clip, float volume) const;
    engine::Task<> PulseInPlace(PawnView& view) const;
    engine::Task<> SlideHome(PawnView& view) const;

    engine::Engine& engine_;
    engine::Node* board_;
    engine::Audio* source_;
    std::shared_ptr<engine::AudioClip> stepClip_;
    std::shared_ptr<engine::AudioClip> captureClip_;
};

}  // namespace velmora::presentation
