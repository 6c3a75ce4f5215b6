#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace velmora::server {

// The sender or receiver of a UDP datagram: an IPv6 address (IPv4 as v4-mapped) and a port.
struct DatagramPeer {
    std::array<std::uint8_t, 16> Address{};
    std::uint16_t Port = 0;
    bool operator==(const DatagramPeer&) const = default;
};

using SendDatagram = std::function<void(const DatagramPeer& to, std::span<const std::uint8_t>)>;

}  // namespace velmora::server
