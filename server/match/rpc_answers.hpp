/*
 * Declares the functions that turn server state into finished answer records; storage lookups are
 * the caller's work, done beforehand and passed in as arguments.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/bootstrap_records.hpp"
#include "protocol/home_records.hpp"
#include "protocol/profile_records.hpp"
#include "protocol/push_records.hpp"
#include "protocol/report_records.hpp"
#include "protocol/room_records.hpp"
#include "protocol/voice_ticket_records.hpp"
#include "server/config/server_config.hpp"
#include "server/storage/account_storage.hpp"
#include "server/storage/progression_storage.hpp"

namespace velmora::server {

// A declaration is enough for a reference parameter, so including this header does not require the
// definition of RoomInfo.
struct RoomInfo;

// The answers of the remote procedures, as the records the client reads.
networking::EquippedSnapshot EquippedOf(const EquippedItems& equipped);
networking::WalletSnapshot WalletOf(const Account& account);
networking::BootstrapResponse BootstrapAnswer(const ServerConfig& config);
// globalRank goes into the answer unchanged.
networking::ProfileResponse ProfileAnswer(const Account& account, std::int64_t globalRank);
networking::PlayerHomeResponse PlayerHomeAnswer(const Account& account, const std::string& day,
                                                const std::vector<DailyMission>& missions);
networking::RoomRpcResponse RoomAnswer(const RoomInfo& room);
// Pass true for a newly stored report; false is answered as a duplicate.
networking::PlayerReportResponse ReportAnswer(bool stored);
networking::PushRegisterResponse PushRegistrationAnswer(bool registered);
networking::PushTokenStatus PushStatusAnswer(int tokens);
networking::VoiceTicketResponse VoiceTicketAnswer(std::string ticket);

}  // namespace velmora::server
