#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/transport/client_context.hpp"

namespace velmora::transport {

// One connected UDP socket on an IoLoop: datagrams to one address and port, and those that
// come back from it. Send may be called from any thread; onDatagram runs on the loop's
// strand for this socket. Nothing of it runs once Close returned or its loop stopped.
class UdpSocket {
  public:
    using Received = std::function<void(std::span<const std::uint8_t> datagram)>;

    // Throws std::runtime_error when the host is not an address or the socket cannot open.
    static std::shared_ptr<UdpSocket> Create(IoLoop& loop, const std::string& host, int port,
                                             Received onDatagram);
    virtual ~UdpSocket() = default;

    virtual void Send(std::vector<std::uint8_t> datagram) = 0;
    virtual void Close() = 0;
};

}  // namespace velmora::transport
