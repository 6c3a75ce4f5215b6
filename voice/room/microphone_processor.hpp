#pragma once

#include <span>

struct SpeexPreprocessState_;

namespace velmora::voice {

// The microphone's 20 ms frames before encoding: noise suppression and automatic gain
// (speexdsp), then the user's gain; the frame's level after that tells speech from silence
// (the speaking light).
class MicrophoneProcessor {
  public:
    MicrophoneProcessor();
    ~MicrophoneProcessor();
    MicrophoneProcessor(const MicrophoneProcessor&) = delete;
    MicrophoneProcessor& operator=(const MicrophoneProcessor&) = delete;

    void SetGain(float gain) { gain_ = gain; }
    // Processes one frame in place; true when it holds speech.
    bool Process(std::span<float> frame);

  private:
    SpeexPreprocessState_* state_ = nullptr;
    float gain_ = 1.0f;
};

}  // namespace velmora::voice
