/*
 * Stands in for the voice devices by keeping callbacks in maps and running them when the caller
 * feeds or pulls samples. Opening a stream stores its callback under a new id, and destroying the
 * stream takes it out again. Streams and the device object share one State, guarded by one mutex
 * that is also held while callbacks run. A callback must therefore not open, close or query
 * streams here, since the mutex is not recursive.
 */
#include <algorithm>
#include <map>
#include <mutex>

#include "engine/audio/voice_audio.hpp"

namespace velmora::engine {

struct ScriptedVoiceAudio::State {
    mutable std::mutex mutex;
    std::vector<std::string> microphones{"Scripted Microphone"};
    std::map<int, CaptureCallback> captures;
    std::map<int, PlaybackCallback> playbacks;
    // Captures and playbacks draw from the same counter, so an id is used once across both maps.
    int nextId = 1;
};

namespace {

// Closing under the state's lock: once it returns, the callback never runs again.
class ScriptedStream final : public VoiceAudioStream {
  public:
    ScriptedStream(std::shared_ptr<ScriptedVoiceAudio::State> state, int id, bool capture)
        : state_(std::move(state)), id_(id), capture_(capture) {}
    ~ScriptedStream() override {
        std::lock_guard lock(state_->mutex);
        if (capture_)
            state_->captures.erase(id_);
        else
            state_->playbacks.erase(id_);
    }

  private:
    // Keeps the state alive for a stream that outlives its ScriptedVoiceAudio, as the destructor
    // still locks it.
    std::shared_ptr<ScriptedVoiceAudio::State> state_;
    int id_;
    bool capture_;
};

}  // namespace

ScriptedVoiceAudio::ScriptedVoiceAudio() : state_(std::make_shared<State>()) {}
ScriptedVoiceAudio::~ScriptedVoiceAudio() = default;

std::vector<std::string> ScriptedVoiceAudio::Microphones() const {
    std::lock_guard lock(state_->mutex);
    return state_->microphones;
}

void ScriptedVoiceAudio::SetMicrophones(std::vector<std::string> names) {
    std::lock_guard lock(state_->mutex);
    state_->microphones = std::move(names);
}

std::unique_ptr<VoiceAudioStream> ScriptedVoiceAudio::OpenCapture(const std::string&,
                                                                  CaptureCallback onSamples) {
    std::lock_guard lock(state_->mutex);
    const int id = state_->nextId++;
    state_->captures.emplace(id, std::move(onSamples));
    return std::make_unique<ScriptedStream>(state_, id, true);
}

std::unique_ptr<VoiceAudioStream> ScriptedVoiceAudio::OpenPlayback(PlaybackCallback fill) {
    std::lock_guard lock(state_->mutex);
    const int id = state_->nextId++;
    state_->playbacks.emplace(id, std::move(fill));
    return std::make_unique<ScriptedStream>(state_, id, false);
}

void ScriptedVoiceAudio::Capture(std::span<const float> samples) {
    std::lock_guard lock(state_->mutex);
    for (auto& [id, callback] : state_->captures) callback(samples);
}

std::vector<float> ScriptedVoiceAudio::Play(std::size_t count) {
    std::vector<float> mixed(count, 0.0f);
    std::vector<float> block(count);
    std::lock_guard lock(state_->mutex);
    for (auto& [id, fill] : state_->playbacks) {
        // Cleared for each stream, or a callback that fills only part of the block would mix in
        // the previous stream's samples.
        std::fill(block.begin(), block.end(), 0.0f);
        fill(block);
        for (std::size_t i = 0; i < count; ++i) mixed[i] += block[i];
    }
    // Limited after the whole sum: 0.8 and 0.7 add up to 1.5 and come out as 1.0.
    for (float& sample : mixed) sample = std::clamp(sample, -1.0f, 1.0f);
    return mixed;
}

int ScriptedVoiceAudio::OpenCaptureCount() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->captures.size());
}

int ScriptedVoiceAudio::OpenPlaybackCount() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->playbacks.size());
}

}  // namespace velmora::engine
