#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct OpusEncoder;
struct OpusDecoder;

namespace velmora::voice {

// 48 kHz mono, one 20 ms frame (960 samples) at a time.
inline constexpr int kFrameSamples = 960;

// Opus for speech, with in-band FEC: each packet also carries a coarse copy of the frame
// before it, which the receiver decodes when that one was lost.
class OpusVoiceEncoder {
  public:
    explicit OpusVoiceEncoder(int bitrate);
    ~OpusVoiceEncoder();
    OpusVoiceEncoder(const OpusVoiceEncoder&) = delete;
    OpusVoiceEncoder& operator=(const OpusVoiceEncoder&) = delete;

    void SetBitrate(int bitrate);
    int Bitrate() const { return bitrate_; }
    // One frame of kFrameSamples samples; returns the packet's bytes written into `out`.
    std::size_t Encode(std::span<const float> frame, std::span<std::uint8_t> out);

  private:
    OpusEncoder* encoder_ = nullptr;
    int bitrate_;
};

class OpusVoiceDecoder {
  public:
    OpusVoiceDecoder();
    ~OpusVoiceDecoder();
    OpusVoiceDecoder(const OpusVoiceDecoder&) = delete;
    OpusVoiceDecoder& operator=(const OpusVoiceDecoder&) = delete;

    // Each writes one frame of kFrameSamples samples into `out`.
    void Decode(std::span<const std::uint8_t> packet, std::span<float> out);
    // The frame before `next` from the FEC data that `next` carries.
    void DecodeFec(std::span<const std::uint8_t> next, std::span<float> out);
    // A stand-in for a lost frame, continued from what came before.
    void Conceal(std::span<float> out);

  private:
    OpusDecoder* decoder_ = nullptr;
};

}  // namespace velmora::voice
