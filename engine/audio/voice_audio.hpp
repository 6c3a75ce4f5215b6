#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace velmora::engine {

// Voice audio is mono float samples at 48 kHz, in whatever block sizes the device uses.
inline constexpr int kVoiceSampleRate = 48000;

using CaptureCallback = std::function<void(std::span<const float> samples)>;
// Fills the whole block; silence where there is nothing to play.
using PlaybackCallback = std::function<void(std::span<float> out)>;

// An open capture or playback stream; closing it (destruction) stops its callback for good.
class VoiceAudioStream {
  public:
    virtual ~VoiceAudioStream() = default;
};

// The microphones and the speaker as voice chat uses them. The callbacks run on the device's
// own thread (the audio thread), never on the main loop. The SDL backend opens real devices;
// the headless backend gives ScriptedVoiceAudio, which a test feeds and reads back.
class VoiceAudioDevices {
  public:
    virtual ~VoiceAudioDevices() = default;
    virtual std::vector<std::string> Microphones() const = 0;
    // Null when the device cannot be opened (logged).
    virtual std::unique_ptr<VoiceAudioStream> OpenCapture(const std::string& device,
                                                          CaptureCallback onSamples) = 0;
    virtual std::unique_ptr<VoiceAudioStream> OpenPlayback(PlaybackCallback fill) = 0;
};

// Audio devices driven by the caller: Capture hands samples to every open capture stream,
// Play pulls samples from every open playback stream and mixes them, both on the calling
// thread. What a phone's microphone hears and its speaker plays, for tests and scripted runs.
class ScriptedVoiceAudio final : public VoiceAudioDevices {
  public:
    ScriptedVoiceAudio();
    ~ScriptedVoiceAudio() override;

    std::vector<std::string> Microphones() const override;
    void SetMicrophones(std::vector<std::string> names);
    std::unique_ptr<VoiceAudioStream> OpenCapture(const std::string& device,
                                                  CaptureCallback onSamples) override;
    std::unique_ptr<VoiceAudioStream> OpenPlayback(PlaybackCallback fill) override;

    // Thread-safe.
    void Capture(std::span<const float> samples);
    // `count` samples of the mixed playback (silence while nothing plays). Thread-safe.
    std::vector<float> Play(std::size_t count);
    int OpenCaptureCount() const;
    int OpenPlaybackCount() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

// SDL2 audio capture and playback devices (float, mono, 48 kHz, 10 ms blocks).
std::unique_ptr<VoiceAudioDevices> MakeSdlVoiceAudio();

}  // namespace velmora::engine
