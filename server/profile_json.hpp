/*
 * Declares functions that build JSON from stored account data: equipped items, wallet, profile and
 * home page, with the rank, day and missions supplied by the caller.
 */
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "server/storage.hpp"

namespace velmora::server {

nlohmann::json EquippedJson(const EquippedItems& equipped);
nlohmann::json WalletJson(const Account& account);
// ProfileResponse
nlohmann::json ProfileJson(const Account& account, std::int64_t globalRank);
// PlayerHomeResponse
nlohmann::json PlayerHomeJson(const Account& account, const std::string& day,
                              const std::vector<DailyMission>& missions);

}  // namespace velmora::server
