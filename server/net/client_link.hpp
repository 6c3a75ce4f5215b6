#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace velmora::server {

// The network side of one realtime socket, as the game logic sees it.
class ClientLink {
  public:
    virtual ~ClientLink() = default;
    // Queues one text frame; frames shared by many sockets are not copied.
    virtual void Send(std::shared_ptr<const std::string> frame) = 0;
    // Queues a frame that may wait a moment (at most kSoonDelay) so that it goes out in one
    // write with the next frame; frames still leave in the order they were queued.
    virtual void SendSoon(std::shared_ptr<const std::string> frame) = 0;
    static constexpr std::chrono::milliseconds kSoonDelay{20};
    // Drops what is still queued and closes.
    virtual void Close(int code, const std::string& reason) = 0;
    // Closes once every frame queued before has been written: a last word, then the close.
    virtual void CloseAfterQueued(int code, const std::string& reason) = 0;
};

}  // namespace velmora::server
