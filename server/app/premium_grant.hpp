#pragma once

#include <ostream>
#include <string>

#include "server/config/server_config.hpp"

namespace velmora::server {

// `velmora-server grant-premium USER_ID`: the season of the configured rules gets its
// premium track for the player, in the database of the data folder (also while the server
// runs). Exits 0 once granted, 1 for an unknown account or a folder without a database.
int RunPremiumGrant(const ServerConfig& config, const std::string& userId, std::ostream& out,
                    std::ostream& err);

}  // namespace velmora::server
