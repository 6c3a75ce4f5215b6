#pragma once

#include <functional>
#include <string>

namespace velmora::engine {
class Node;
}

namespace velmora::lobby {

// One pending friend request in the notifications panel: who asks, with ACCEPT and DECLINE.
struct FriendRequestRowView {
    static constexpr const char* RowPrefix = "Request_";
    static constexpr float Height = 120;
    static constexpr float Step = 132;

    // A row under `list` (list units 860 wide) `top` below its top edge.
    static engine::Node& Make(engine::Node& list, const std::string& userId,
                              const std::string& name, float top,
                              std::function<void(bool accept)> answer);
};

}  // namespace velmora::lobby
