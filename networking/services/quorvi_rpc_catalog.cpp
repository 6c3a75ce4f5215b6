#include "engine/engine.hpp"
#include "engine/platform/platform.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/procedure_ids.hpp"

namespace velmora::networking {

engine::Task<std::string> QuorviGameService::CallRpcAsync(std::string id, std::string body) {
    RequireSession();
    co_return co_await client_->RpcAsync(session_, std::move(id), std::move(body));
}

template <class Response>
void QuorviGameService::AnnounceWallet(std::uint64_t call, const Response& answer) {
    if constexpr (requires { answer.wallet; }) {
        if (answer.wallet && call > lastWalletCall_) {
            lastWalletCall_ = call;
            WalletChanged.Raise(*answer.wallet);
        }
    }
}

template <class Response>
engine::Task<Response> QuorviGameService::RpcAsync(std::string_view id, std::string body) {
    RequireSession();
    const std::uint64_t call = ++callsSent_;
    const std::string text = co_await client_->RpcAsync(session_, std::string(id), std::move(body));
    Response answer = ParseBody<Response>(text);
    AnnounceWallet(call, answer);
    co_return answer;
}

namespace {

std::string Empty() {
    return std::string(kEmptyBody);
}

}  // namespace

engine::Task<PlayerHomeResponse> QuorviGameService::GetPlayerHomeAsync() {
    return RpcAsync<PlayerHomeResponse>(procedure::PlayerHome, Empty());
}

engine::Task<DailyLoginResponse> QuorviGameService::ClaimDailyLoginAsync() {
    return RpcAsync<DailyLoginResponse>(procedure::ClaimDailyLogin, Empty());
}

engine::Task<MissionClaimResponse> QuorviGameService::ClaimMissionAsync(std::string missionId) {
    return RpcAsync<MissionClaimResponse>(procedure::ClaimMission,
                                          ToBody(MissionClaimRequest{.id = std::move(missionId)}));
}

engine::Task<StoreResponse> QuorviGameService::StoreRpcAsync(std::string_view id,
                                                             std::string body) {
    const std::uint64_t call = ++storeCallsSent_;
    StoreResponse answer = co_await RpcAsync<StoreResponse>(id, std::move(body));
    if (call > lastStoreCall_) {
        lastStore_ = answer;
        lastStoreCall_ = call;
    }
    co_return answer;
}

engine::Task<StoreResponse> QuorviGameService::GetStoreAsync() {
    return StoreRpcAsync(procedure::StoreCatalog, Empty());
}

engine::Task<StoreResponse> QuorviGameService::PurchaseStoreItemAsync(std::string itemId) {
    return StoreRpcAsync(procedure::StorePurchase,
                         ToBody(StoreItemRequest{.itemId = std::move(itemId)}));
}

engine::Task<StoreResponse> QuorviGameService::EquipStoreItemAsync(std::string itemId) {
    std::string body = ToBody(StoreItemRequest{.itemId = std::move(itemId)});
    StoreResponse answer = co_await StoreRpcAsync(procedure::StoreEquip, std::move(body));
    EquipmentChanged.Raise();
    co_return answer;
}

engine::Task<SeasonStatusResponse> QuorviGameService::GetSeasonStatusAsync() {
    return RpcAsync<SeasonStatusResponse>(procedure::SeasonStatus, Empty());
}

engine::Task<SeasonClaimResponse> QuorviGameService::ClaimSeasonTierAsync(int tier, bool premium) {
    return RpcAsync<SeasonClaimResponse>(
        (procedure::SeasonClaim),
        ToBody(SeasonClaimRequest{.tier = tier, .track = premium ? "premium" : "free"}));
}

engine::Task<BootstrapResponse> QuorviGameService::GetBootstrapAsync() {
    return RpcAsync<BootstrapResponse>(procedure::Bootstrap, Empty());
}

engine::Task<TournamentStatusResponse> QuorviGameService::GetTournamentStatusAsync() {
    return RpcAsync<TournamentStatusResponse>(procedure::TournamentStatus, Empty());
}

engine::Task<TournamentStatusResponse> QuorviGameService::RegisterTournamentAsync() {
    return RpcAsync<TournamentStatusResponse>(procedure::TournamentRegister, Empty());
}

engine::Task<TournamentStatusResponse> QuorviGameService::UnregisterTournamentAsync() {
    return RpcAsync<TournamentStatusResponse>(procedure::TournamentUnregister, Empty());
}

engine::Task<EventsStatusResponse> QuorviGameService::GetEventsStatusAsync() {
    return RpcAsync<EventsStatusResponse>(procedure::EventsStatus, Empty());
}

engine::Task<AchievementsStatusResponse> QuorviGameService::GetAchievementsStatusAsync() {
    return RpcAsync<AchievementsStatusResponse>(procedure::AchievementsStatus, Empty());
}

engine::Task<AchievementClaimResponse> QuorviGameService::ClaimAchievementAsync(
    std::string achievementId) {
    return RpcAsync<AchievementClaimResponse>(
        (procedure::AchievementClaim),
        ToBody(AchievementClaimRequest{.id = std::move(achievementId)}));
}

engine::Task<ChestsStatusResponse> QuorviGameService::GetChestsStatusAsync() {
    return RpcAsync<ChestsStatusResponse>(procedure::ChestsStatus, Empty());
}

engine::Task<ChestClaimResponse> QuorviGameService::ClaimChestAsync(std::string chestType) {
    return RpcAsync<ChestClaimResponse>(procedure::ChestClaim,
                                        ToBody(ChestClaimRequest{.type = std::move(chestType)}));
}

engine::Task<PushRegisterResponse> QuorviGameService::RegisterPushTokenAsync(std::string token,
                                                                             std::string platform,
                                                                             std::string locale) {
    PushRegisterRequest request{.token = std::move(token),
                                .platform = std::move(platform),
                                .appVersion = GetEngine().GetPlatform().AppVersion(),
                                .locale = std::move(locale)};
    return RpcAsync<PushRegisterResponse>(procedure::PushRegister, ToBody(request));
}

engine::Task<PushRegisterResponse> QuorviGameService::UnregisterPushTokenAsync(std::string token) {
    return RpcAsync<PushRegisterResponse>(procedure::PushUnregister,
                                          ToBody(PushUnregisterRequest{.token = std::move(token)}));
}

engine::Task<PushStatusResponse> QuorviGameService::GetPushStatusAsync() {
    return RpcAsync<PushStatusResponse>(procedure::PushStatus, Empty());
}

engine::Task<ProfileResponse> QuorviGameService::GetProfileAsync() {
    return RpcAsync<ProfileResponse>(procedure::ProfileGet, Empty());
}

engine::Task<ProfileResponse> QuorviGameService::UpdateProfileAsync(std::string displayName,
                                                                    std::string avatarUrl,
                                                                    std::string country,
                                                                    std::string flag) {
    ProfileUpdateRequest request{.displayName = std::move(displayName),
                                 .avatarUrl = std::move(avatarUrl),
                                 .country = std::move(country),
                                 .flag = std::move(flag)};
    return RpcAsync<ProfileResponse>(procedure::ProfileUpdate, ToBody(request));
}

engine::Task<RoomRpcResponse> QuorviGameService::CreatePrivateRoomAsync(int players,
                                                                        std::string mode,
                                                                        bool quick) {
    return RpcAsync<RoomRpcResponse>(
        (procedure::CreatePrivateRoom),
        ToBody(CreateRoomRequest{.players = players, .mode = std::move(mode), .quick = quick}));
}

engine::Task<RoomRpcResponse> QuorviGameService::FindRoomByCodeAsync(std::string code) {
    return RpcAsync<RoomRpcResponse>(procedure::JoinRoomByCode,
                                     ToBody(RoomCodeRequest{.code = std::move(code)}));
}

engine::Task<VoiceTicketResponse> QuorviGameService::RequestVoiceTicketAsync(std::string matchId,
                                                                             bool teamOnly) {
    return RpcAsync<VoiceTicketResponse>(
        (procedure::VoiceTicket), ToBody(VoiceTicketRequest{.matchId = std::move(matchId),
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
    return RpcAsync<PlayerReportResponse>(procedure::ReportPlayer, ToBody(request));
}

}  // namespace velmora::networking
