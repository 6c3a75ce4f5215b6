#include "engine/engine.hpp"
#include "engine/platform/platform.hpp"
#include "networking/services/quorvi_game_service.hpp"

namespace velmora::networking {

engine::Task<std::string> QuorviGameService::CallRpcAsync(std::string id, std::string body) {
    RequireSession();
    co_return co_await client_->RpcAsync(session_, std::move(id), std::move(body));
}

template <class Response>
engine::Task<Response> QuorviGameService::RpcAsync(std::string id, std::string body) {
    RequireSession();
    const std::string answer = co_await client_->RpcAsync(session_, std::move(id), std::move(body));
    co_return ParseBody<Response>(answer);
}

namespace {

std::string Empty() {
    return std::string(kEmptyBody);
}

}  // namespace

engine::Task<PlayerHomeResponse> QuorviGameService::GetPlayerHomeAsync() {
    return RpcAsync<PlayerHomeResponse>("player_home", Empty());
}

engine::Task<DailyLoginResponse> QuorviGameService::ClaimDailyLoginAsync() {
    return RpcAsync<DailyLoginResponse>("claim_daily_login", Empty());
}

engine::Task<MissionClaimResponse> QuorviGameService::ClaimMissionAsync(std::string missionId) {
    return RpcAsync<MissionClaimResponse>("claim_mission",
                                          ToBody(MissionClaimRequest{.id = std::move(missionId)}));
}

engine::Task<StoreResponse> QuorviGameService::GetStoreAsync() {
    return RpcAsync<StoreResponse>("store_catalog", Empty());
}

engine::Task<StoreResponse> QuorviGameService::PurchaseStoreItemAsync(std::string itemId) {
    return RpcAsync<StoreResponse>("store_purchase",
                                   ToBody(StoreItemRequest{.itemId = std::move(itemId)}));
}

engine::Task<StoreResponse> QuorviGameService::EquipStoreItemAsync(std::string itemId) {
    return RpcAsync<StoreResponse>("store_equip",
                                   ToBody(StoreItemRequest{.itemId = std::move(itemId)}));
}

engine::Task<SeasonStatusResponse> QuorviGameService::GetSeasonStatusAsync() {
    return RpcAsync<SeasonStatusResponse>("season_status", Empty());
}

engine::Task<SeasonClaimResponse> QuorviGameService::ClaimSeasonTierAsync(int tier, bool premium) {
    return RpcAsync<SeasonClaimResponse>(
        "season_claim",
        ToBody(SeasonClaimRequest{.tier = tier, .track = premium ? "premium" : "free"}));
}

engine::Task<BootstrapResponse> QuorviGameService::GetBootstrapAsync() {
    return RpcAsync<BootstrapResponse>("bootstrap", Empty());
}

engine::Task<TournamentStatusResponse> QuorviGameService::GetTournamentStatusAsync() {
    return RpcAsync<TournamentStatusResponse>("tournament_status", Empty());
}

engine::Task<TournamentStatusResponse> QuorviGameService::RegisterTournamentAsync() {
    return RpcAsync<TournamentStatusResponse>("tournament_register", Empty());
}

engine::Task<TournamentStatusResponse> QuorviGameService::UnregisterTournamentAsync() {
    return RpcAsync<TournamentStatusResponse>("tournament_unregister", Empty());
}

engine::Task<EventsStatusResponse> QuorviGameService::GetEventsStatusAsync() {
    return RpcAsync<EventsStatusResponse>("events_status", Empty());
}

engine::Task<AchievementsStatusResponse> QuorviGameService::GetAchievementsStatusAsync() {
    return RpcAsync<AchievementsStatusResponse>("achievements_status", Empty());
}

engine::Task<AchievementClaimResponse> QuorviGameService::ClaimAchievementAsync(
    std::string achievementId) {
    return RpcAsync<AchievementClaimResponse>(
        "achievement_claim", ToBody(AchievementClaimRequest{.id = std::move(achievementId)}));
}

engine::Task<ChestsStatusResponse> QuorviGameService::GetChestsStatusAsync() {
    return RpcAsync<ChestsStatusResponse>("chests_status", Empty());
}

engine::Task<ChestClaimResponse> QuorviGameService::ClaimChestAsync(std::string chestType) {
    return RpcAsync<ChestClaimResponse>("chest_claim",
                                        ToBody(ChestClaimRequest{.type = std::move(chestType)}));
}

engine::Task<PushRegisterResponse> QuorviGameService::RegisterPushTokenAsync(std::string token,
                                                                             std::string platform,
                                                                             std::string locale) {
    PushRegisterRequest request{.token = std::move(token),
                                .platform = std::move(platform),
                                .appVersion = GetEngine().GetPlatform().AppVersion(),
                                .locale = std::move(locale)};
    return RpcAsync<PushRegisterResponse>("push_register", ToBody(request));
}

engine::Task<PushRegisterResponse> QuorviGameService::UnregisterPushTokenAsync(std::string token) {
    return RpcAsync<PushRegisterResponse>("push_unregister",
                                          ToBody(PushUnregisterRequest{.token = std::move(token)}));
}

engine::Task<PushStatusResponse> QuorviGameService::GetPushStatusAsync() {
    return RpcAsync<PushStatusResponse>("push_status", Empty());
}

engine::Task<ProfileResponse> QuorviGameService::GetProfileAsync() {
    return RpcAsync<ProfileResponse>("profile_get", Empty());
}

engine::Task<ProfileResponse> QuorviGameService::UpdateProfileAsync(std::string displayName,
                                                                    std::string avatarUrl,
                                                                    std::string country,
                                                                    std::string flag) {
    ProfileUpdateRequest request{.displayName = std::move(displayName),
                                 .avatarUrl = std::move(avatarUrl),
                                 .country = std::move(country),
                                 .flag = std::move(flag)};
    return RpcAsync<ProfileResponse>("profile_update", ToBody(request));
}

engine::Task<RoomRpcResponse> QuorviGameService::CreatePrivateRoomAsync(int players,
                                                                        std::string mode,
                                                                        bool quick) {
    return RpcAsync<RoomRpcResponse>(
        "create_private_room",
        ToBody(CreateRoomRequest{.players = players, .mode = std::move(mode), .quick = quick}));
}

engine::Task<RoomRpcResponse> QuorviGameService::FindRoomByCodeAsync(std::string code) {
    return RpcAsync<RoomRpcResponse>("join_room_by_code",
                                     ToBody(RoomCodeRequest{.code = std::move(code)}));
}

engine::Task<VoiceTicketResponse> QuorviGameService::RequestVoiceTicketAsync(std::string matchId,
                                                                             bool teamOnly) {
    return RpcAsync<VoiceTicketResponse>(
        "voice_ticket", ToBody(VoiceTicketRequest{.matchId = std::move(matchId),
                                                  .scope = teamOnly ? "team" : "all"}));
}

engine::Task<PlayerReportResponse> QuorviGameService::ReportPlayerAsync(std::string matchId,
                                                                        std::string targetUserId,
                                                                        std::string category,
                                                                        std::string details) {
    PlayerReportRequest request{.matchId = std::move(matchId),
                                .targetUserId = std::move(targetUserId),
                                .category = std::move(category),
                                .details = std::move(details)};
    return RpcAsync<PlayerReportResponse>("report_player", ToBody(request));
}

}  // namespace velmora::networking
