#pragma once

#include <memory>
#include <string>

namespace velmora::server {

// The network side of one realtime socket, as the game logic sees it.
class ClientLink {
  public:
    virtual ~ClientLink() = default;
    // Queues one text frame; frames shared by many sockets are not copied.
    virtual void Send(std::shared_ptr<const std::string> frame) = 0;
    virtual void Close(int code, const std::string& reason) = 0;
};

}  // namespace velmora::server
