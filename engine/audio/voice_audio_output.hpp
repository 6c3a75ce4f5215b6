#pragma once

#include <atomic>

#include "engine/scene/component.hpp"

namespace velmora::engine {

// Where one received voice plays: a component on its own node, with the volume every
// stream attached to it is played at. The volume is read on the audio thread.
class VoiceAudioOutput : public Component {
  public:
    float Volume() const { return volume_.load(); }
    void SetVolume(float volume) { volume_.store(volume); }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  private:
    std::atomic<float> volume_ = 1.0f;
    bool playOnAwake_ = false;
};

}  // namespace velmora::engine
