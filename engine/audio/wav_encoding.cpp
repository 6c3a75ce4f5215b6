/*
 * Builds a WAV in memory by appending a 44-byte header and then the samples, each number going
 * through one little-endian writer.
 */
#include "engine/audio/wav_encoding.hpp"

namespace velmora::engine {
namespace {

void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    // Lowest byte goes first whatever the host's byte order: 300 in 2 bytes gives 44, 1.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> EncodeMonoWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::vector<std::uint8_t> wav;
    wav.reserve(44 + dataBytes);
    const auto text = [&wav](const char* four) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<std::uint8_t>(four[i]));
    };
    text("RIFF");
    // Counts only what follows this field, so 44 less 8, plus the data: two samples give 40.
    AppendLittleEndian(wav, 36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    AppendLittleEndian(wav, 16, 4);
    AppendLittleEndian(wav, 1, 2);  // PCM
    AppendLittleEndian(wav, 1, 2);  // mono
    AppendLittleEndian(wav, rate, 4);
    // Bytes per second, at 2 bytes per mono sample: 48000 gives 96000.
    AppendLittleEndian(wav, rate * 2, 4);
    AppendLittleEndian(wav, 2, 2);
    AppendLittleEndian(wav, 16, 2);
    text("data");
    AppendLittleEndian(wav, dataBytes, 4);
    for (std::int16_t sample : samples) {
        // The unsigned cast keeps the bit pattern: -2 becomes 0xFFFE, written FE FF.
        AppendLittleEndian(wav, static_cast<std::uint16_t>(sample), 2);
    }
    return wav;
}

}  // namespace velmora::engine
