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

struct RoomInfo;

// The answers of the remote procedures, as the records the client reads.
protocol::EquippedSnapshot EquippedOf(const EquippedItems& equipped);
protocol::WalletSnapshot WalletOf(const Account& account);
protocol::BootstrapResponse BootstrapAnswer(const ServerConfig& config);
protocol::ProfileResponse ProfileAnswer(const Account& account, std::int64_t globalRank);
protocol::PlayerHomeResponse PlayerHomeAnswer(const Account& account, const std::string& day,
                                              const std::vector<DailyMission>& missions);
protocol::RoomRpcResponse RoomAnswer(const RoomInfo& room);
protocol::PlayerReportResponse ReportAnswer(bool stored);
protocol::PushRegisterResponse PushRegistrationAnswer(bool registered);
protocol::PushTokenStatus PushStatusAnswer(int tokens);
protocol::VoiceTicketResponse VoiceTicketAnswer(std::string ticket);

}  // namespace velmora::server
