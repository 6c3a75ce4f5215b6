#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// One window of an event. `startsAt` and `endsAt` are Unix seconds UTC, 0 or less for none
// shown; `contentLabel` names the content pack to fetch for it; `id` names the event in the
// rules (its title's key in the string tables).
struct EventSnapshot {
    std::string title{};
    std::int64_t endsAt = 0;
    float coinMultiplier = 0.0f;
    float xpMultiplier = 0.0f;
    std::string contentLabel{};
    bool remote = false;
    std::string id{};
    std::int64_t startsAt = 0;
};
VELMORA_RECORD(EventSnapshot, title, endsAt, coinMultiplier, xpMultiplier, contentLabel, remote, id,
               startsAt)

// Answer of "events_status": the events running now (none: the list is empty), and the
// window that starts soonest after now (absent when no event comes back).
struct EventsStatusResponse {
    std::vector<EventSnapshot> events{};
    std::optional<EventSnapshot> next{};
};
VELMORA_RECORD(EventsStatusResponse, events, next)

}  // namespace velmora::networking
