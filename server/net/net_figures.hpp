#pragma once

#include <array>
#include <cstdint>

namespace velmora::server {

// What the network layer counts of the players' port, on the network thread.
struct NetFigures {
    // Open WebSockets (realtime and voice), by transport.
    std::int64_t TlsSockets = 0;
    std::int64_t PlainSockets = 0;
    // HTTP answers by status class: [0] is 1xx, ..., [4] is 5xx. Refused socket upgrades
    // count here too.
    std::array<std::uint64_t, 5> HttpAnswers{};

    void CountAnswer(int status) {
        if (status >= 100 && status < 600)
            ++HttpAnswers[static_cast<std::size_t>(status / 100 - 1)];
    }
};

}  // namespace velmora::server
