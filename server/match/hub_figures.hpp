#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "server/common/latency_histogram.hpp"

namespace velmora::server {

// What the hub counts, on the network thread.
struct HubFigures {
    using Clock = std::chrono::steady_clock;
    using Counts = std::map<std::string, std::uint64_t, std::less<>>;

    std::uint64_t MovesApplied = 0;
    // A player's move from its message's arrival until the group commit that holds it has
    // stored it and its frames are handed to the sockets.
    LatencyHistogram MoveLatency;
    Counts MatchEnds;     // by reason
    Counts SocketErrors;  // the socket errors sent, by code
    Counts MatchErrors;   // the match errors (105) sent, by code

    // When the socket message being handled arrived; unset between messages, so that the
    // moves of the server's own turns are counted but not timed.
    Clock::time_point Arrived{};

    static void Count(Counts& counts, std::string_view key);
    // The code of a 105's body.
    void CountMatchError(std::string_view body);
    // Called with a move's journal batch: the arrival it is timed from, if any.
    void MoveApplied(std::vector<Clock::time_point>& batchArrivals);
    // Called once the batch is stored and its frames handed on.
    void BatchReleased(const std::vector<Clock::time_point>& batchArrivals);
};

}  // namespace velmora::server
