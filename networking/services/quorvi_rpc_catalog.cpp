#include "engine/engine.hpp"
#include "engine/platform/platform.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/achievement_records.hpp"
#include "protocol/bootstrap_records.hpp"
#include "protocol/chest_records.hpp"
#include "protocol/event_records.hpp"
#include "protocol/home_records.hpp"
#include "protocol/mission_records.hpp"
#include "protocol/procedures.hpp"
#include "protocol/profile_records.hpp"
#include "protocol/push_records.hpp"
#include "protocol/report_records.hpp"
#include "protocol/room_records.hpp"
#include "protocol/season_records.hpp"
#include "protocol/store_records.hpp"
#include "protocol/tournament_records.hpp"
#include "protocol/voice_ticket_records.hpp"

// The service's members for the remote procedures: each a call of its descriptor.
namespace velmora::networking {

engine::Task<std::string> QuorviGameService::CallRpcAsync(std::string id, std::string body) {
    RequireSession();
    co_return co_await client_->RpcAsync(session_, std::move(id), std::move(body));
}

engine::Task<protocol::PlayerHomeResponse> QuorviGameService::GetPlayerHomeAsync() {
    return Call<protocol::procedure::PlayerHome>();
}

engine::Task<protocol::DailyLoginResponse> QuorviGameService::ClaimDailyLoginAsync() {
    return Call<protocol::procedure::ClaimDailyLogin>();
}

engine::Task<protocol::MissionClaimResponse> QuorviGameService::ClaimMissionAsync(
    std::string missionId) {
    return Call<protocol::procedure::ClaimMission>({.id = std::move(missionId)});
}

engine::Task<protocol::StoreResponse> QuorviGameService::StoreRpcAsync(std::string_view id,
                                                                       std::string body) {
    const std::uint64_t call = ++storeCallsSent_;
    protocol::StoreResponse answer =
        co_await RpcAsync<protocol::StoreResponse>(id, std::move(body));
    if (call > lastStoreCall_) {
        lastStore_ = std::make_unique<protocol::StoreResponse>(answer);
        lastStoreCall_ = call;
    }
    co_return answer;
}

engine::Task<protocol::StoreResponse> QuorviGameService::GetStoreAsync() {
    return StoreRpcAsync(protocol::procedure::StoreCatalog::Id, std::string(protocol::kEmptyBody));
}

engine::Task<protocol::StoreResponse> QuorviGameService::PurchaseStoreItemAsync(
    std::string itemId) {
    return StoreRpcAsync(protocol::procedure::StorePurchase::Id,
                         protocol::ToBody(protocol::StoreItemRequest{.itemId = std::move(itemId)}));
}

engine::Task<protocol::StoreResponse> QuorviGameService::EquipStoreItemAsync(std::string itemId) {
    std::string body = protocol::ToBody(protocol::StoreItemRequest{.itemId = std::move(itemId)});
    protocol::StoreResponse answer =
        co_await StoreRpcAsync(protocol::procedure::StoreEquip::Id, std::move(body));
    EquipmentChanged.Raise();
    co_return answer;
}

engine::Task<protocol::SeasonStatusResponse> QuorviGameService::GetSeasonStatusAsync() {
    return Call<protocol::procedure::SeasonStatus>();
}

engine::Task<protocol::SeasonClaimResponse> QuorviGameService::ClaimSeasonTierAsync(int tier,
                                                                                    bool premium) {
    return Call<protocol::procedure::SeasonClaim>(
        {.tier = tier, .track = premium ? "premium" : "free"});
}

engine::Task<protocol::BootstrapResponse> QuorviGameService::GetBootstrapAsync() {
    return Call<protocol::procedure::Bootstrap>();
}

engine::Task<protocol::TournamentStatusResponse> QuorviGameService::GetTournamentStatusAsync() {
    return Call<protocol::procedure::TournamentStatus>();
}

engine::Task<protocol::TournamentStatusResponse> QuorviGameService::RegisterTournamentAsync() {
    return Call<protocol::procedure::TournamentRegister>();
}

engine::Task<protocol::TournamentStatusResponse> QuorviGameService::UnregisterTournamentAsync() {
    return Call<protocol::procedure::TournamentUnregister>();
}

engine::Task<protocol::EventsStatusResponse> QuorviGameService::GetEventsStatusAsync() {
    return Call<protocol::procedure::EventsStatus>();
}

engine::Task<protocol::AchievementsStatusResponse> QuorviGameService::GetAchievementsStatusAsync() {
    return Call<protocol::procedure::AchievementsStatus>();
}

engine::Task<protocol::AchievementClaimResponse> QuorviGameService::ClaimAchievementAsync(
    std::string achievementId) {
    return Call<protocol::procedure::AchievementClaim>({.id = std::move(achievementId)});
}

engine::Task<protocol::ChestsStatusResponse> QuorviGameService::GetChestsStatusAsync() {
    return Call<protocol::procedure::ChestsStatus>();
}

engine::Task<protocol::ChestClaimResponse> QuorviGameService::ClaimChestAsync(
    std::string chestType) {
    return Call<protocol::procedure::ChestClaim>({.type = std::move(chestType)});
}

engine::Task<protocol::PushRegisterResponse> QuorviGameService::RegisterPushTokenAsync(
    std::string token, std::string platform, std::string locale) {
    return Call<protocol::procedure::PushRegister>(
        {.token = std::move(token),
         .platform = std::move(platform),
         .appVersion = GetEngine().GetPlatform().AppVersion(),
         .locale = std::move(locale)});
}

engine::Task<protocol::PushRegisterResponse> QuorviGameService::UnregisterPushTokenAsync(
    std::string token) {
    return Call<protocol::procedure::PushUnregister>({.token = std::move(token)});
}

engine::Task<protocol::PushStatusResponse> QuorviGameService::GetPushStatusAsync() {
    return Call<protocol::procedure::PushStatus>();
}

engine::Task<protocol::ProfileResponse> QuorviGameService::GetProfileAsync() {
    return Call<protocol::procedure::ProfileGet>();
}

engine::Task<protocol::ProfileResponse> QuorviGameService::UpdateProfileAsync(
    std::string displayName, std::string avatarUrl, std::string country, std::string flag) {
    return Call<protocol::procedure::ProfileUpdate>({.displayName = std::move(displayName),
                                                     .avatarUrl = std::move(avatarUrl),
                                                     .country = std::move(country),
                                                     .flag = std::move(flag)});
}

engine::Task<protocol::RoomRpcResponse> QuorviGameService::CreatePrivateRoomAsync(int players,
                                                                                  std::string mode,
                                                                                  bool quick) {
    return Call<protocol::procedure::CreatePrivateRoom>(
        {.players = players, .mode = std::move(mode), .quick = quick});
}

engine::Task<protocol::RoomRpcResponse> QuorviGameService::FindRoomByCodeAsync(std::string code) {
    return Call<protocol::procedure::JoinRoomByCode>({.code = std::move(code)});
}

engine::Task<protocol::VoiceTicketResponse> QuorviGameService::RequestVoiceTicketAsync(
    std::string matchId, bool teamOnly) {
    return Call<protocol::procedure::VoiceTicket>(
        {.matchId = std::move(matchId), .scope = teamOnly ? "team" : "all"});
}

engine::Task<protocol::PlayerReportResponse> QuorviGameService::ReportPlayerAsync(
    std::string matchId, std::string targetUserId, std::string category, std::string details) {
    return Call<protocol::procedure::ReportPlayer>({.matchId = std::move(matchId),
                                                    .targetUserId = std::move(targetUserId),
                                                    .category = std::move(category),
                                                    .details = std::move(details)});
}

}  // namespace velmora::networking
