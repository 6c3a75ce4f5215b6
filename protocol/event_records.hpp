#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// A running event. `endsAt` is Unix seconds UTC, 0 or less for no end shown;
// `contentLabel` names the content pack to fetch for it.
struct EventSnapshot {
    std::string title{};
    std::int64_t endsAt = 0;
    float coinMultiplier = 0.0f;
    float xpMultiplier = 0.0f;
    std::string contentLabel{};
    bool remote = false;
};
VELMORA_RECORD(EventSnapshot, title, endsAt, coinMultiplier, xpMultiplier, contentLabel, remote)

// Answer of "events_status"; no events means none runs.
struct EventsStatusResponse {
    std::vector<EventSnapshot> events{};
};
VELMORA_RECORD(EventsStatusResponse, events)

}  // namespace velmora::networking
