#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include "voice/wire/voice_packet.hpp"

namespace velmora::voice::wire {

// AES-128-GCM with one participant's key: the nonce is the direction and the packet
// counter, the clear header is the additional data. Each direction of a link counts on
// its own from 1, so a nonce never repeats under one key. Not thread-safe.
class PacketCipher {
  public:
    explicit PacketCipher(const PacketKey& key);
    ~PacketCipher();
    PacketCipher(PacketCipher&&) noexcept;
    PacketCipher& operator=(PacketCipher&&) noexcept;

    // Writes the whole packet into `out`; returns its size, 0 when the body is too long.
    std::size_t Seal(const PacketHeader& header, Direction direction,
                     std::span<const std::uint8_t> body, std::span<std::uint8_t> out);
    // Verifies the tag and writes the body into `out`; nullopt for a forged packet.
    std::optional<std::size_t> Open(Direction direction, std::span<const std::uint8_t> packet,
                                    std::span<std::uint8_t> out);

  private:
    struct Contexts;
    std::unique_ptr<Contexts> contexts_;
};

}  // namespace velmora::voice::wire
