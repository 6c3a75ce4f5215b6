#pragma once

#include <string>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// Body of "report_player".
struct PlayerReportRequest {
    std::string matchId{};
    std::string targetUserId{};
    std::string category{};
    std::string details{};
};
VELMORA_RECORD(PlayerReportRequest, matchId, targetUserId, category, details)

// `duplicate`: the server already had this report.
struct PlayerReportResponse {
    bool duplicate = false;
};
VELMORA_RECORD(PlayerReportResponse, duplicate)

}  // namespace velmora::networking
