/*
 * Maps the id of a remote procedure to the handler that answers it. The constructor fills the
 * table once through Offer, and Call, which is const, looks an id up, parses the body and hands
 * control to the handler together with the Respond callback. A new procedure needs a descriptor, a
 * handler and a line in the constructor; without that line its id is answered as not found.
 */
#include "server/routes/rpc_dispatcher.hpp"

#include <utility>

#include "protocol/procedures.hpp"
#include "server/common/api_error.hpp"
#include "server/common/json_fields.hpp"
#include "server/routes/history_procedures.hpp"
#include "server/routes/progression_procedures.hpp"
#include "server/routes/rpc_procedures.hpp"
#include "server/routes/social_endpoints.hpp"
#include "server/routes/store_procedures.hpp"
#include "server/tournaments/tournament_procedures.hpp"

namespace velmora::server {

// The template can be defined here and not in the header because the constructor below is where it
// is instantiated. emplace keeps the existing entry, so a second handler offered under the same id
// would be dropped silently.
template <class Procedure>
void RpcDispatcher::Offer(Handler handler) {
    handlers_.emplace(Procedure::Id, std::move(handler));
}

RpcDispatcher::RpcDispatcher() {
    namespace procedure = networking::procedure;
    Offer<procedure::Bootstrap>(rpc::Bootstrap);
    Offer<procedure::ProfileGet>(rpc::ProfileGet);
    Offer<procedure::ProfileUpdate>(rpc::ProfileUpdate);
    Offer<procedure::PlayerHome>(rpc::PlayerHome);
    Offer<procedure::CreatePrivateRoom>(rpc::CreatePrivateRoom);
    Offer<procedure::JoinRoomByCode>(rpc::JoinRoomByCode);
    Offer<procedure::ReportPlayer>(rpc::ReportPlayer);
    Offer<procedure::PushRegister>(rpc::PushRegister);
    Offer<procedure::PushUnregister>(rpc::PushUnregister);
    Offer<procedure::PushStatus>(rpc::PushStatus);
    Offer<procedure::VoiceTicket>(rpc::VoiceTicket);
    Offer<procedure::StoreCatalog>(rpc::GetStore);
    Offer<procedure::StorePurchase>(rpc::PurchaseStoreItem);
    Offer<procedure::StoreEquip>(rpc::EquipStoreItem);
    Offer<procedure::RoomInvite>(rpc::RoomInvite);
    Offer<procedure::ClaimDailyLogin>(rpc::ClaimDailyLogin);
    Offer<procedure::ClaimMission>(rpc::ClaimMission);
    Offer<procedure::SeasonStatus>(rpc::SeasonStatus);
    Offer<procedure::SeasonClaim>(rpc::SeasonClaim);
    Offer<procedure::ChestsStatus>(rpc::ChestsStatus);
    Offer<procedure::ChestClaim>(rpc::ChestClaim);
    Offer<procedure::AchievementsStatus>(rpc::AchievementsStatus);
    Offer<procedure::AchievementClaim>(rpc::AchievementClaim);
    Offer<procedure::EventsStatus>(rpc::EventsStatus);
    Offer<procedure::TournamentStatus>(rpc::TournamentStatus);
    Offer<procedure::TournamentRegister>(rpc::TournamentRegister);
    Offer<procedure::TournamentUnregister>(rpc::TournamentUnregister);
    Offer<procedure::MatchHistory>(rpc::MatchHistory);
    Offer<procedure::MatchReplay>(rpc::MatchReplay);
}

void RpcDispatcher::Call(ApiContext& api, const std::string& id, const TokenClaims& caller,
                         std::string_view body, Respond respond) const {
    // The id is checked before the body is parsed, so an unknown id gives not_found whatever the
    // body holds. An exception from parsing or from the handler passes through to the caller of
    // Call.
    const auto handler = handlers_.find(id);
    if (handler == handlers_.end()) {
        throw ApiError::NotFound("not_found", "Unknown remote procedure.");
    }
    handler->second(api, caller, ParseRequestBody(body), std::move(respond));
}

}  // namespace velmora::server
