#pragma once

#include <memory>

#include "engine/render/texture.hpp"
#include "engine/scene/component.hpp"

namespace velmora::engine {
class Image;
class Node;
}  // namespace velmora::engine

namespace velmora::presentation {

// The winner's win effect over the board at a victory: the picture fades and grows in with a
// small overshoot, then breathes gently until the scene ends. It takes no pointer input, so
// the result and its buttons stay in reach. Timed in real seconds, as the match's effects.
class WinEffectView : public engine::Component {
  public:
    static constexpr float GrowSeconds = 0.6f;
    static constexpr float FadeSeconds = 0.25f;
    static constexpr float BreathScale = 0.04f;
    static constexpr float BreathsPerSecond = 0.7f;

    engine::Image* image = nullptr;

    void Play(std::shared_ptr<engine::Texture> picture);
    bool Playing() const { return _playing; }
    float Elapsed() const { return _elapsed; }
    // The scale at `seconds` after the start.
    static float ScaleAt(float seconds);

  protected:
    void Update() override;

  private:
    void ShowAt(float seconds);

    bool _playing = false;
    float _elapsed = 0;
};

// The effect's node over the whole of `board`, hidden until it plays.
WinEffectView& BuildWinEffect(engine::Node& board);

}  // namespace velmora::presentation
