#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/storage/match_storage.hpp"
#include "server/storage/moderation_storage.hpp"

namespace velmora::server {

// A report names a match that both its reporter and its target sat in (docs/protocol.md,
// `report_player`). `running` holds the seats of the match when the hub runs it; otherwise
// the seats stored with its end apply. Throws ApiError: 404 match_not_found, 403 not_in_match
// (the reporter), 404 target_not_in_match.
void RequireReportSeats(MatchStorage& storage,
                        const std::optional<std::vector<std::string>>& running,
                        const PlayerReport& report);

}  // namespace velmora::server
