#pragma once

#include <functional>
#include <memory>

#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"

namespace velmora::engine {
class Audio;
class AudioClip;
class Graphic;
class Node;
class Text;
}  // namespace velmora::engine

namespace velmora::presentation {

// Reveals a drawn card: it rises, grows a little and turns half a revolution about its
// vertical axis (back first, the face with the number from half-way on), settles with a
// small bounce and a flash of shine, then reports the end. Runs in real time.
class CardFlipAnimator : public engine::Component {
  public:
    static constexpr float DefaultDuration = 0.85f;
    static constexpr float DefaultLiftPixels = 80.0f;
    static constexpr float DefaultZoom = 1.1f;
    static constexpr float BounceSeconds = 0.12f;
    static constexpr float BounceAmplitude = 0.035f;
    static constexpr float ShineInSeconds = 0.08f;
    static constexpr float ShineOutSeconds = 0.16f;

    engine::Node* card = nullptr;
    engine::Node* backFace = nullptr;
    engine::Node* frontFace = nullptr;
    engine::Text* numberText = nullptr;
    engine::Graphic* shine = nullptr;
    float duration = DefaultDuration;
    float liftPixels = DefaultLiftPixels;
    float zoom = DefaultZoom;
    engine::Audio* flipAudio = nullptr;
    std::shared_ptr<engine::AudioClip> flipClip;

    bool IsPlaying() const { return playing_; }

    // Ignored entirely (onComplete never called) while a reveal is playing.
    void Play(int result, std::function<void()> onComplete);

  private:
    engine::Task<> Reveal(int result, std::function<void()> onComplete);
    engine::Task<> FadeShine(float to, float seconds);
    void SetShineAlpha(float alpha);

    bool playing_ = false;
    engine::Task<> shineFade_;
};

}  // namespace velmora::presentation
