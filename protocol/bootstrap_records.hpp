#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// The server's remote configuration; `minVersion` is the lowest client version allowed to
// play, `updateUrl` the store address opened by the update button.
struct RemoteConfigSnapshot {
    std::int32_t minVersion = 0;
    bool maintenance = false;
    bool voiceEnabled = false;
    std::int32_t contentCatalogVersion = 0;
    std::string maintenanceMessage{};
    std::string updateUrl{};
};
VELMORA_RECORD(RemoteConfigSnapshot, minVersion, maintenance, voiceEnabled, contentCatalogVersion,
               maintenanceMessage, updateUrl)

// Answer of "bootstrap".
struct BootstrapResponse {
    std::optional<RemoteConfigSnapshot> config{};
};
VELMORA_RECORD(BootstrapResponse, config)

}  // namespace velmora::networking
