/*
 * Translates voice packets between structs and big-endian bytes and tracks which counters were
 * already received. ReadHeader and WriteHeader handle the clear header, while the media and probe
 * functions handle the body inside the seal. ReplayWindow is a separate step: IsFresh asks without
 * changing anything, and Accept records a counter once its packet has verified.
 */
#include "voice/wire/voice_packet.hpp"

#include <algorithm>

namespace velmora::voice::wire {
namespace {

std::uint64_t ReadBig(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (const std::uint8_t byte : bytes) value = (value << 8) | byte;
    return value;
}

// Fills from the last byte backwards, so 258 in two bytes becomes 1, 2. Higher bits that do not
// fit are dropped.
void WriteBig(std::uint64_t value, std::span<std::uint8_t> out) {
    for (std::size_t i = out.size(); i-- > 0;) {
        out[i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

}  // namespace

// Checks only form, before any decryption: 28 to 512 bytes, a known kind and the right version.
// The link and counter are not yet authenticated.
std::optional<PacketHeader> ReadHeader(std::span<const std::uint8_t> packet) {
    if (packet.size() < kHeaderBytes + kTagBytes || packet.size() > kMaxPacketBytes) {
        return std::nullopt;
    }
    const std::uint8_t kind = packet[0];
    if (kind < 1 || kind > 3 || packet[1] != kVersion) return std::nullopt;
    return PacketHeader{static_cast<PacketKind>(kind),
                        static_cast<std::uint16_t>(ReadBig(packet.subspan(2, 2))),
                        ReadBig(packet.subspan(4, 8))};
}

void WriteHeader(const PacketHeader& header, std::span<std::uint8_t, kHeaderBytes> out) {
    out[0] = static_cast<std::uint8_t>(header.kind);
    out[1] = kVersion;
    WriteBig(header.link, std::span(out).subspan(2, 2));
    WriteBig(header.counter, std::span(out).subspan(4, 8));
}

// With a 9-byte prefix and a 484-byte body limit, at most 475 bytes of opus fit.
std::size_t WriteMediaBody(const MediaFrame& frame, std::span<std::uint8_t> out) {
    const std::size_t size = kMediaPrefixBytes + frame.opus.size();
    if (size > out.size() || size > kMaxBodyBytes) return 0;
    WriteBig(frame.speaker, out.subspan(0, 2));
    WriteBig(frame.sequence, out.subspan(2, 2));
    WriteBig(frame.timestamp, out.subspan(4, 4));
    out[8] = frame.voiceActive ? 1 : 0;
    std::copy(frame.opus.begin(), frame.opus.end(), out.begin() + kMediaPrefixBytes);
    return size;
}

std::optional<MediaFrame> ReadMediaBody(std::span<const std::uint8_t> body) {
    if (body.size() < kMediaPrefixBytes) return std::nullopt;
    return MediaFrame{static_cast<std::uint16_t>(ReadBig(body.subspan(0, 2))),
                      static_cast<std::uint16_t>(ReadBig(body.subspan(2, 2))),
                      static_cast<std::uint32_t>(ReadBig(body.subspan(4, 4))), (body[8] & 1) != 0,
                      body.subspan(kMediaPrefixBytes)};
}

// A short body reads as 0, which a caller cannot tell from a clock of 0.
std::uint64_t ReadProbeClock(std::span<const std::uint8_t> body) {
    return body.size() < kProbeBodyBytes ? 0 : ReadBig(body.first(kProbeBodyBytes));
}

void WriteProbeClock(std::uint64_t micros, std::span<std::uint8_t, kProbeBodyBytes> out) {
    WriteBig(micros, out);
}

bool ReplayWindow::IsFresh(std::uint64_t counter) const {
    if (counter == 0) return false;
    if (counter > highest_) return true;
    const std::uint64_t behind = highest_ - counter;
    // With highest_ at 200, counter 73 is 127 behind and still tracked, while 72 is 128 behind and
    // refused.
    if (behind >= kSize) return false;
    const std::uint64_t bit = counter % kSize;
    return (seen_[bit / 64] & (std::uint64_t{1} << (bit % 64))) == 0;
}

// Slots are reused modulo 128, so skipped ones must be cleared. Going from 200 to 203 clears slots
// 73 to 75, then marks 75; otherwise the mark left by counter 73 would make 201 look already seen.
// An older counter only sets its bit.
void ReplayWindow::Accept(std::uint64_t counter) {
    if (counter > highest_) {
        // Forget the slots that the window moves past, at most the whole window.
        const std::uint64_t steps = std::min(counter - highest_, kSize);
        for (std::uint64_t i = 1; i <= steps; ++i) {
            const std::uint64_t bit = (highest_ + i) % kSize;
            seen_[bit / 64] &= ~(std::uint64_t{1} << (bit % 64));
        }
        highest_ = counter;
    }
    const std::uint64_t bit = counter % kSize;
    seen_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

}  // namespace velmora::voice::wire
