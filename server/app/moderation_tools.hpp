#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "server/config/server_config.hpp"

namespace velmora::server {

// `velmora-server reports`: every stored player report, newest first, one block each. The
// server relays match chat without storing it, so a report carries no chat lines; the listing
// says so. Exits 1 for a folder without a database.
int RunReportsListing(const ServerConfig& config, std::ostream& out, std::ostream& err);

// `velmora-server mute-chat USER_ID --hours N`: the player's match chat is refused for N hours
// from now (0 lifts a mute), also while the server runs. Exits 1 for an unknown account, an
// hour count out of range or a folder without a database.
int RunChatMute(const ServerConfig& config, const std::string& userId, std::int64_t hours,
                std::ostream& out, std::ostream& err);

}  // namespace velmora::server
