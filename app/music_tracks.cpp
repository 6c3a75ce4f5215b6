#include "app/music_tracks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/audio/wav_encoding.hpp"

namespace velmora::bootstrap {
namespace {

// A4 is MIDI note 69.
double Frequency(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A loop being written: notes are added into it, and a tail that runs past the end wraps
// round to the start, which is what the loop plays next.
class LoopBuffer {
  public:
    explicit LoopBuffer(double seconds)
        : mix_(static_cast<size_t>(seconds * MusicTracks::SampleRate), 0.0) {}

    // A plucked note: a bright attack that fades, from a triangle-like pair of partials.
    void Pluck(double at, int note, double seconds, double level) {
        Add(at, note, seconds, level, 0.004, 3.5, 0.35);
    }
    // A held chord tone with a slow swell and a slow fade.
    void Pad(double at, int note, double seconds, double level) {
        Add(at, note, seconds, level, 0.35, 0.4, 0.15);
    }
    // A short tick of filtered noise.
    void Hat(double at, double level) {
        const auto start = static_cast<size_t>(at * MusicTracks::SampleRate);
        const int length = MusicTracks::SampleRate / 25;
        double previous = 0;
        for (int i = 0; i < length; ++i) {
            noise_ = noise_ * 1664525u + 1013904223u;
            const double white = static_cast<double>(noise_ >> 8) / (1u << 24) * 2.0 - 1.0;
            const double high = white - previous;
            previous = white;
            const double t = static_cast<double>(i) / MusicTracks::SampleRate;
            At(start + static_cast<size_t>(i)) += high * std::exp(-t * 90.0) * level;
        }
    }

    std::vector<std::uint8_t> Encode() const {
        double peak = 1e-9;
        for (double value : mix_) peak = std::max(peak, std::abs(value));
        const double gain = 0.8 / peak;
        std::vector<std::int16_t> samples(mix_.size());
        for (size_t i = 0; i < mix_.size(); ++i) {
            samples[i] = static_cast<std::int16_t>(std::clamp(mix_[i] * gain, -1.0, 1.0) * 32767);
        }
        return engine::EncodeMonoWav(samples, MusicTracks::SampleRate);
    }

  private:
    double& At(size_t index) { return mix_[index % mix_.size()]; }

    // The sine and the envelope are stepped by recurrences (a rotating phasor, constant
    // factors per sample), so a whole loop synthesises in a few milliseconds.
    void Add(double at, int note, double seconds, double level, double attack, double decay,
             double overtone) {
        const double rate = MusicTracks::SampleRate;
        const auto start = static_cast<size_t>(at * rate);
        const auto held = static_cast<size_t>(seconds * rate);
        // After the note's length it dies away quickly rather than stopping with a click.
        const auto length = held + static_cast<size_t>(0.4 * rate);
        const double step = 2.0 * std::numbers::pi * Frequency(note) / rate;
        const double turnCos = std::cos(step), turnSin = std::sin(step);
        const double fade = std::exp(-decay / rate), releaseFade = std::exp(-12.0 / rate);
        const double riseStep = 1.0 / (attack * rate);
        double cosine = 1, sine = 0, envelope = level, rise = 0;
        for (size_t i = 0; i < length; ++i) {
            rise = std::min(1.0, rise + riseStep);
            const double tone = sine + overtone * 2.0 * sine * cosine;
            At(start + i) += tone * envelope * rise;
            const double nextCos = cosine * turnCos - sine * turnSin;
            sine = sine * turnCos + cosine * turnSin;
            cosine = nextCos;
            envelope *= i < held ? fade : fade * releaseFade;
        }
    }

    std::vector<double> mix_;
    std::uint32_t noise_ = 0x1F2E3D4Cu;
};

struct Chord {
    int root;                  // the bass note
    std::array<int, 3> tones;  // the chord above it
};

}  // namespace

std::vector<std::uint8_t> MusicTracks::Lobby() {
    // C, A minor, F, G: two bars each at 84 beats a minute.
    constexpr std::array<Chord, 4> chords{
        {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}}}};
    constexpr double bpm = 84;
    const double beat = 60.0 / bpm;
    LoopBuffer loop(chords.size() * 8 * beat);
    for (size_t c = 0; c < chords.size(); ++c) {
        const double start = static_cast<double>(c) * 8 * beat;
        const Chord& chord = chords[c];
        loop.Pad(start, chord.root, 8 * beat, 0.30);
        for (int tone : chord.tones) loop.Pad(start, tone, 8 * beat, 0.16);
        // Eighth notes up and down the chord, an octave above.
        constexpr std::array<int, 8> pattern{0, 1, 2, 1, 0, 2, 1, 2};
        for (int bar = 0; bar < 2; ++bar) {
            for (size_t i = 0; i < pattern.size(); ++i) {
                const double at = start + (bar * 4 + static_cast<double>(i) / 2) * beat;
                loop.Pluck(at, chord.tones[static_cast<size_t>(pattern[i])] + 12, beat / 2, 0.14);
            }
        }
    }
    return loop.Encode();
}

std::vector<std::uint8_t> MusicTracks::Match() {
    // A minor, F, C, G: one bar each, twice, at 112 beats a minute.
    constexpr std::array<Chord, 4> chords{
        {{45, {57, 60, 64}}, {41, {57, 60, 65}}, {48, {55, 60, 64}}, {43, {55, 59, 62}}}};
    constexpr double bpm = 112;
    const double beat = 60.0 / bpm;
    constexpr int rounds = 2;
    LoopBuffer loop(rounds * chords.size() * 4 * beat);
    for (int round = 0; round < rounds; ++round) {
        for (size_t c = 0; c < chords.size(); ++c) {
            const double start = static_cast<double>(round * 4 + static_cast<int>(c)) * 4 * beat;
            const Chord& chord = chords[c];
            for (int b = 0; b < 4; ++b) {
                loop.Pluck(start + b * beat, chord.root, beat * 0.8, 0.34);
                loop.Hat(start + (b + 0.5) * beat, 0.05);
            }
            for (int tone : chord.tones) loop.Pad(start, tone, 4 * beat, 0.10);
            // Sixteenths over the chord; the second round climbs an octave higher.
            constexpr std::array<int, 8> pattern{0, 2, 1, 2, 0, 2, 1, 0};
            for (int i = 0; i < 16; ++i) {
                const int tone =
                    chord.tones[static_cast<size_t>(pattern[i % 8])] + 12 * (1 + round);
                loop.Pluck(start + i * beat / 4, tone, beat / 4, 0.08);
            }
        }
    }
    return loop.Encode();
}

}  // namespace velmora::bootstrap
