/*
 * Opens real SDL devices for voice chat and passes their audio blocks to the given callbacks.
 * SdlVoiceAudio starts the audio subsystem once, then makes an SdlStream for each opened device; a
 * failed start or open ends in null. From then on SDL's audio thread enters Forward, which hands
 * the block to the capture or the playback callback until the stream is destroyed.
 */
#include <SDL.h>
#include <spdlog/spdlog.h>

#include "engine/audio/voice_audio.hpp"

namespace velmora::engine {
namespace {

// One SDL audio device; SDL calls Forward on its audio thread until the device is closed.
class SdlStream final : public VoiceAudioStream {
  public:
    SdlStream(bool capture, CaptureCallback onSamples, PlaybackCallback fill)
        : capture_(capture), onSamples_(std::move(onSamples)), fill_(std::move(fill)) {}
    ~SdlStream() override {
        // Closing waits for a running callback to end, so the members that Forward uses are still
        // alive when it does.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
    }

    bool Open(const char* name) {
        SDL_AudioSpec want{};
        want.freq = kVoiceSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 480;
        want.callback = &SdlStream::Forward;
        // SDL keeps this pointer, so the object must stay at its address while the device is open;
        // the callers hold it in a unique_ptr.
        want.userdata = this;
        SDL_AudioSpec have{};
        // No format changes are allowed (the last 0), so SDL converts and Forward can rely on mono
        // floats at the wanted rate.
        device_ = SDL_OpenAudioDevice(name, capture_ ? 1 : 0, &want, &have, 0);
        if (device_ == 0) {
            spdlog::warn("Voice audio device unavailable: {}", SDL_GetError());
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

  private:
    static void Forward(void* self, Uint8* bytes, int length) {
        auto& stream = *static_cast<SdlStream*>(self);
        // The length is in bytes: 1920 bytes are 480 samples, 10 ms at 48 kHz.
        const std::span samples(reinterpret_cast<float*>(bytes),
                                static_cast<std::size_t>(length) / sizeof(float));
        if (stream.capture_)
            stream.onSamples_(samples);
        else
            stream.fill_(samples);
    }

    bool capture_;
    CaptureCallback onSamples_;
    PlaybackCallback fill_;
    SDL_AudioDeviceID device_ = 0;
};

class SdlVoiceAudio final : public VoiceAudioDevices {
  public:
    ~SdlVoiceAudio() override {
        // SDL counts the starts of a subsystem, so this gives back only this object's own.
        if (ready_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::vector<std::string> Microphones() const override {
        std::vector<std::string> names;
        if (!EnsureReady()) return names;
        const int count = SDL_GetNumAudioDevices(1);
        for (int i = 0; i < count; ++i) {
            if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
        }
        return names;
    }

    std::unique_ptr<VoiceAudioStream> OpenCapture(const std::string& device,
                                                  CaptureCallback onSamples) override {
        auto stream = std::make_unique<SdlStream>(true, std::move(onSamples), nullptr);
        // An empty name picks the default device, for which SDL takes null.
        if (!EnsureReady() || !stream->Open(device.empty() ? nullptr : device.c_str()))
            return nullptr;
        return stream;
    }

    std::unique_ptr<VoiceAudioStream> OpenPlayback(PlaybackCallback fill) override {
        auto stream = std::make_unique<SdlStream>(false, nullptr, std::move(fill));
        if (!EnsureReady() || !stream->Open(nullptr)) return nullptr;
        return stream;
    }

  private:
    // The audio subsystem starts with the first use, as the sound effects' does.
    bool EnsureReady() const {
        if (!tried_) {
            tried_ = true;
            ready_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        }
        return ready_;
    }

    mutable bool tried_ = false;
    mutable bool ready_ = false;
};

}  // namespace

std::unique_ptr<VoiceAudioDevices> MakeSdlVoiceAudio() {
    return std::make_unique<SdlVoiceAudio>();
}

}  // namespace velmora::engine
