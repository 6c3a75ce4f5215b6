/*
 * Cleans up one microphone frame at a time: samples go to 16 bits, through the Speex preprocessor
 * and back to float, where the user's gain is applied and the level measured. The Speex state
 * learns from frame to frame, so one processor should see one stream in order.
 */
#include "voice/room/microphone_processor.hpp"

#include <speex/speex_preprocess.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "voice/room/opus_voice_codec.hpp"

namespace velmora::voice {
namespace {

// Speex works on 16-bit samples.
constexpr float kScale = 32767.0f;
// How far the noise may be pulled down, in dB.
constexpr int kNoiseSuppressDb = -25;
constexpr float kAgcLevel = 12000.0f;
// Speech after the suppressor: louder than -40 dBFS on average over the frame.
constexpr double kSpeechRms = 0.01;

}  // namespace

MicrophoneProcessor::MicrophoneProcessor()
    : state_(speex_preprocess_state_init(kFrameSamples, 48000)) {
    int on = 1;
    int suppress = kNoiseSuppressDb;
    float level = kAgcLevel;
    // Speex reads each setting through the pointer during the call, so local variables are enough.
    speex_preprocess_ctl(state_, SPEEX_PREPROCESS_SET_DENOISE, &on);
    speex_preprocess_ctl(state_, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppress);
    speex_preprocess_ctl(state_, SPEEX_PREPROCESS_SET_AGC, &on);
    speex_preprocess_ctl(state_, SPEEX_PREPROCESS_SET_AGC_LEVEL, &level);
}

MicrophoneProcessor::~MicrophoneProcessor() {
    speex_preprocess_state_destroy(state_);
}

bool MicrophoneProcessor::Process(std::span<float> frame) {
    // Starts as zeros, so a frame that is too short is padded with silence.
    std::array<spx_int16_t, kFrameSamples> samples{};
    for (std::size_t i = 0; i < samples.size() && i < frame.size(); ++i) {
        samples[i] =
            static_cast<spx_int16_t>(std::lround(std::clamp(frame[i], -1.0f, 1.0f) * kScale));
    }
    speex_preprocess_run(state_, samples.data());
    double energy = 0;
    for (std::size_t i = 0; i < samples.size() && i < frame.size(); ++i) {
        // The gain comes after Speex, so its automatic level does not undo it; 0.7 at a gain of 2
        // is held at 1.
        frame[i] = std::clamp(static_cast<float>(samples[i]) / kScale * gain_, -1.0f, 1.0f);
        energy += static_cast<double>(frame[i]) * frame[i];
    }
    // The level includes the user's gain, so a gain of 0 never counts as speech.
    return std::sqrt(energy / kFrameSamples) > kSpeechRms;
}

}  // namespace velmora::voice
