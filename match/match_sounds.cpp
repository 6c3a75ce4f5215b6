/*
 * Computes three short clips sample by sample and returns each as WAV bytes. Each one multiplies a
 * tone or noise by an envelope that fades with time, and ToSample limits the result before
 * EncodeMonoWav packs it. No state outlives a call: each function starts its own phase or Noise.
 */
#include "match/match_sounds.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/wav_encoding.hpp"

namespace velmora::presentation {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

std::int16_t ToSample(double value) {
    return static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * 32767.0);
}

int SampleCount(double seconds) {
    return static_cast<int>(seconds * MatchSounds::SampleRate);
}

// A small repeatable noise source, so that the clips are the same on every run.
class Noise {
  public:
    double Next() {
        // Unsigned arithmetic wraps at 32 bits; the top 24 bits then map to the range from -1 up
        // to, but not including, 1.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

  private:
    std::uint32_t state_ = 0x2545F491u;
};

}  // namespace

std::vector<std::uint8_t> MatchSounds::PawnStep() {
    const int count = SampleCount(0.06);
    std::vector<std::int16_t> samples(static_cast<size_t>(count));
    Noise noise;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double body = std::sin(kTwoPi * 520.0 * t) * std::exp(-t * 70.0);
        const double click = noise.Next() * std::exp(-t * 400.0) * 0.4;
        // The two parts add up to at most 1.4, so the factor 0.7 keeps the peak at 0.98, below the
        // clamp.
        samples[static_cast<size_t>(i)] = ToSample((body + click) * 0.7);
    }
    return engine::EncodeMonoWav(samples, SampleRate);
}

std::vector<std::uint8_t> MatchSounds::Capture() {
    const int count = SampleCount(0.32);
    std::vector<std::int16_t> samples(static_cast<size_t>(count));
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double frequency = t < 0.12 ? 660.0 : 440.0;
        // Adding up the phase keeps the wave continuous when the pitch drops at 0.12 s.
        phase += kTwoPi * frequency / SampleRate;
        // Time restarts for the second note, so its envelope climbs from 0 again over 2.5 ms
        // instead of starting with a click.
        const double local = t < 0.12 ? t : t - 0.12;
        const double envelope = std::exp(-local * 18.0) * std::min(1.0, local * 400.0);
        const double tone = std::sin(phase) + 0.3 * std::sin(2.0 * phase);
        samples[static_cast<size_t>(i)] = ToSample(tone * envelope * 0.6);
    }
    return engine::EncodeMonoWav(samples, SampleRate);
}

std::vector<std::uint8_t> MatchSounds::CardFlip() {
    const int count = SampleCount(0.18);
    std::vector<std::int16_t> samples(static_cast<size_t>(count));
    Noise noise;
    double smoothed = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double p = t / 0.18;
        const double envelope = std::sin(std::numbers::pi * p) * (1.0 - p);
        // A low-pass filter whose factor grows from 0.15 to 0.65, so the swish brightens as the
        // card turns.
        smoothed += (noise.Next() - smoothed) * (0.15 + 0.5 * p);
        samples[static_cast<size_t>(i)] = ToSample(smoothed * envelope * 1.4);
    }
    return engine::EncodeMonoWav(samples, SampleRate);
}

}  // namespace velmora::presentation
