#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace velmora::voice::wire {

// The packet of docs/voice.md section 4: a clear header (authenticated), the sealed body,
// the GCM tag. Big-endian integers.
enum class PacketKind : std::uint8_t { Media = 1, Probe = 2, ProbeAnswer = 3 };
enum class Direction { Up, Down };

inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHeaderBytes = 12;
inline constexpr std::size_t kTagBytes = 16;
inline constexpr std::size_t kKeyBytes = 16;
inline constexpr std::size_t kMaxPacketBytes = 512;
inline constexpr std::size_t kMaxBodyBytes = kMaxPacketBytes - kHeaderBytes - kTagBytes;
inline constexpr std::size_t kMediaPrefixBytes = 9;
inline constexpr std::size_t kProbeBodyBytes = 8;
inline constexpr std::uint32_t kSamplesPerFrame = 960;  // 20 ms at 48 kHz

using PacketKey = std::array<std::uint8_t, kKeyBytes>;
using PacketBuffer = std::array<std::uint8_t, kMaxPacketBytes>;

struct PacketHeader {
    PacketKind kind = PacketKind::Media;
    std::uint16_t link = 0;
    std::uint64_t counter = 0;
};

// The header of a packet whose size, version and kind are acceptable.
std::optional<PacketHeader> ReadHeader(std::span<const std::uint8_t> packet);
void WriteHeader(const PacketHeader& header, std::span<std::uint8_t, kHeaderBytes> out);

struct MediaFrame {
    std::uint16_t speaker = 0;
    std::uint16_t sequence = 0;
    std::uint32_t timestamp = 0;
    bool voiceActive = false;
    std::span<const std::uint8_t> opus{};
};

// The sealed body of a media packet; returns its size (0 when the frame does not fit).
std::size_t WriteMediaBody(const MediaFrame& frame, std::span<std::uint8_t> out);
// `opus` points into `body`.
std::optional<MediaFrame> ReadMediaBody(std::span<const std::uint8_t> body);

std::uint64_t ReadProbeClock(std::span<const std::uint8_t> body);
void WriteProbeClock(std::uint64_t micros, std::span<std::uint8_t, kProbeBodyBytes> out);

// Packets already seen among the last 128 counters; a counter is accepted once.
class ReplayWindow {
  public:
    static constexpr std::uint64_t kSize = 128;
    bool IsFresh(std::uint64_t counter) const;
    // Only for a counter that IsFresh and whose packet verified.
    void Accept(std::uint64_t counter);

  private:
    std::uint64_t highest_ = 0;
    std::array<std::uint64_t, kSize / 64> seen_{};
};

}  // namespace velmora::voice::wire
