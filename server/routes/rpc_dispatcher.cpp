#include "server/routes/rpc_dispatcher.hpp"

#include <utility>

#include "protocol/procedure_ids.hpp"
#include "server/common/api_error.hpp"
#include "server/common/json_fields.hpp"
#include "server/routes/history_procedures.hpp"
#include "server/routes/progression_procedures.hpp"
#include "server/routes/rpc_procedures.hpp"
#include "server/routes/social_endpoints.hpp"
#include "server/routes/store_procedures.hpp"
#include "server/tournaments/tournament_procedures.hpp"

namespace velmora::server {

RpcDispatcher::RpcDispatcher() {
    namespace id = networking::procedure;
    const std::pair<std::string_view, Handler> offered[] = {
        {id::Bootstrap, rpc::Bootstrap},
        {id::ProfileGet, rpc::ProfileGet},
        {id::ProfileUpdate, rpc::ProfileUpdate},
        {id::PlayerHome, rpc::PlayerHome},
        {id::CreatePrivateRoom, rpc::CreatePrivateRoom},
        {id::JoinRoomByCode, rpc::JoinRoomByCode},
        {id::ReportPlayer, rpc::ReportPlayer},
        {id::PushRegister, rpc::PushRegister},
        {id::PushUnregister, rpc::PushUnregister},
        {id::PushStatus, rpc::PushStatus},
        {id::VoiceTicket, rpc::VoiceTicket},
        {id::StoreCatalog, rpc::GetStore},
        {id::StorePurchase, rpc::PurchaseStoreItem},
        {id::StoreEquip, rpc::EquipStoreItem},
        {id::RoomInvite, rpc::RoomInvite},
        {id::ClaimDailyLogin, rpc::ClaimDailyLogin},
        {id::ClaimMission, rpc::ClaimMission},
        {id::SeasonStatus, rpc::SeasonStatus},
        {id::SeasonClaim, rpc::SeasonClaim},
        {id::ChestsStatus, rpc::ChestsStatus},
        {id::ChestClaim, rpc::ChestClaim},
        {id::AchievementsStatus, rpc::AchievementsStatus},
        {id::AchievementClaim, rpc::AchievementClaim},
        {id::EventsStatus, rpc::EventsStatus},
        {id::TournamentStatus, rpc::TournamentStatus},
        {id::TournamentRegister, rpc::TournamentRegister},
        {id::TournamentUnregister, rpc::TournamentUnregister},
        {id::MatchHistory, rpc::MatchHistory},
        {id::MatchReplay, rpc::MatchReplay},
    };
    for (const auto& [name, handler] : offered) handlers_.emplace(name, handler);
}

void RpcDispatcher::Call(ApiContext& api, const std::string& id, const TokenClaims& caller,
                         std::string_view body, Respond respond) const {
    const auto handler = handlers_.find(id);
    if (handler == handlers_.end()) {
        throw ApiError::NotFound("not_found", "Unknown remote procedure.");
    }
    handler->second(api, caller, ParseRequestBody(body), std::move(respond));
}

}  // namespace velmora::server
