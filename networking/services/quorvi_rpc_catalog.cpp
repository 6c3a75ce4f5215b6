/*
 * Turns typed arguments into server requests and gives back awaitable typed answers. Most methods
 * fill a request and return Call's task without being coroutines themselves, so errors from that
 * task reach whoever awaits it. Store methods go through StoreRpcAsync instead, which also keeps
 * the newest answer in lastStore_. CallRpcAsync is the untyped way, with strings in both
 * directions.
 */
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
    // Comes first because the request below is made with session_.
    RequireSession();
    co_return co_await client_->RpcAsync(session_, std::move(id), std::move(body));
}

engine::Task<PlayerHomeResponse> QuorviGameService::GetPlayerHomeAsync() {
    return Call<procedure::PlayerHome>();
}

engine::Task<DailyLoginResponse> QuorviGameService::ClaimDailyLoginAsync() {
    return Call<procedure::ClaimDailyLogin>();
}

engine::Task<MissionClaimResponse> QuorviGameService::ClaimMissionAsync(std::string missionId) {
    return Call<procedure::ClaimMission>({.id = std::move(missionId)});
}

// Shared path of the catalogue, purchase and equip calls, which all answer with a StoreResponse.
// The id is a view, so its characters must stay alive during the call; the callers pass the
// descriptors' constants.
engine::Task<StoreResponse> QuorviGameService::StoreRpcAsync(std::string_view id,
                                                             std::string body) {
    // Numbered when sent, not when answered, so that answers arriving out of order can be ranked.
    const std::uint64_t call = ++storeCallsSent_;
    StoreResponse answer = co_await RpcAsync<StoreResponse>(id, std::move(body));
    // An older answer must not overwrite a newer one. If calls 1 and 2 are sent and 2 answers
    // first, lastStoreCall_ becomes 2; answer 1 then fails the test 1 > 2 and leaves the cache
    // alone, yet its caller still receives it. A call that throws never gets here, so the previous
    // answer stays.
    if (call > lastStoreCall_) {
        // Replaces the whole object, so a pointer or reference into the previous lastStore_ must
        // not be kept across a store call.
        lastStore_ = std::make_unique<StoreResponse>(answer);
        lastStoreCall_ = call;
    }
    co_return answer;
}

engine::Task<StoreResponse> QuorviGameService::GetStoreAsync() {
    return StoreRpcAsync(procedure::StoreCatalog::Id, std::string(kEmptyBody));
}

// The answer is a StoreResponse like the catalogue's, so a purchase also refreshes lastStore_
// without a second request.
engine::Task<StoreResponse> QuorviGameService::PurchaseStoreItemAsync(std::string itemId) {
    return StoreRpcAsync(procedure::StorePurchase::Id,
                         ToBody(StoreItemRequest{.itemId = std::move(itemId)}));
}

engine::Task<StoreResponse> QuorviGameService::EquipStoreItemAsync(std::string itemId) {
    std::string body = ToBody(StoreItemRequest{.itemId = std::move(itemId)});
    StoreResponse answer = co_await StoreRpcAsync(procedure::StoreEquip::Id, std::move(body));
    // Raised only after a successful answer, when StoreRpcAsync has already updated lastStore_; a
    // failed call leaves through the exception and raises nothing. This step is why the method is
    // a coroutine, unlike the purchase.
    EquipmentChanged.Raise();
    co_return answer;
}

engine::Task<SeasonStatusResponse> QuorviGameService::GetSeasonStatusAsync() {
    return Call<procedure::SeasonStatus>();
}

engine::Task<SeasonClaimResponse> QuorviGameService::ClaimSeasonTierAsync(int tier, bool premium) {
    // The flag becomes the track's name on the wire: tier 3 with premium true sends tier 3 and
    // "premium", with false "free". The tier is sent as given, without a range check here.
    return Call<procedure::SeasonClaim>({.tier = tier, .track = premium ? "premium" : "free"});
}

engine::Task<BootstrapResponse> QuorviGameService::GetBootstrapAsync() {
    return Call<procedure::Bootstrap>();
}

engine::Task<TournamentStatusResponse> QuorviGameService::GetTournamentStatusAsync() {
    return Call<procedure::TournamentStatus>();
}

// Registering and unregistering answer with the same type as the status query, so a caller can
// handle all three answers with the same code.
engine::Task<TournamentStatusResponse> QuorviGameService::RegisterTournamentAsync() {
    return Call<procedure::TournamentRegister>();
}

engine::Task<TournamentStatusResponse> QuorviGameService::UnregisterTournamentAsync() {
    return Call<procedure::TournamentUnregister>();
}

engine::Task<EventsStatusResponse> QuorviGameService::GetEventsStatusAsync() {
    return Call<procedure::EventsStatus>();
}

engine::Task<AchievementsStatusResponse> QuorviGameService::GetAchievementsStatusAsync() {
    return Call<procedure::AchievementsStatus>();
}

engine::Task<AchievementClaimResponse> QuorviGameService::ClaimAchievementAsync(
    std::string achievementId) {
    return Call<procedure::AchievementClaim>({.id = std::move(achievementId)});
}

engine::Task<ChestsStatusResponse> QuorviGameService::GetChestsStatusAsync() {
    return Call<procedure::ChestsStatus>();
}

engine::Task<ChestClaimResponse> QuorviGameService::ClaimChestAsync(std::string chestType) {
    // The chest is chosen by its type string, not by an id as missions and achievements are.
    return Call<procedure::ChestClaim>({.type = std::move(chestType)});
}

engine::Task<PushRegisterResponse> QuorviGameService::RegisterPushTokenAsync(std::string token,
                                                                             std::string platform,
                                                                             std::string locale) {
    // The app version is read from the platform at each call instead of being a parameter, so
    // callers cannot send a differing one.
    return Call<procedure::PushRegister>({.token = std::move(token),
                                          .platform = std::move(platform),
                                          .appVersion = GetEngine().GetPlatform().AppVersion(),
                                          .locale = std::move(locale)});
}

engine::Task<PushRegisterResponse> QuorviGameService::UnregisterPushTokenAsync(std::string token) {
    // The token alone identifies what to remove; platform, version and locale matter only when
    // registering.
    return Call<procedure::PushUnregister>({.token = std::move(token)});
}

engine::Task<PushStatusResponse> QuorviGameService::GetPushStatusAsync() {
    return Call<procedure::PushStatus>();
}

// Also used by StartMatchmakingAsync, which takes the rating and country from the answer, so an
// error here stops a search before its first ticket.
engine::Task<ProfileResponse> QuorviGameService::GetProfileAsync() {
    return Call<procedure::ProfileGet>();
}

engine::Task<ProfileResponse> QuorviGameService::UpdateProfileAsync(std::string displayName,
                                                                    std::string avatarUrl,
                                                                    std::string country,
                                                                    std::string flag) {
    // All four fields are filled from the arguments, and there is no way to mark one as unchanged;
    // a caller editing only the name still has to pass the other three.
    return Call<procedure::ProfileUpdate>({.displayName = std::move(displayName),
                                           .avatarUrl = std::move(avatarUrl),
                                           .country = std::move(country),
                                           .flag = std::move(flag)});
}

engine::Task<RoomRpcResponse> QuorviGameService::CreatePrivateRoomAsync(int players,
                                                                        std::string mode,
                                                                        bool quick) {
    // Only requests the room: currentMatch_ is not set here, which is the work of JoinMatchAsync.
    return Call<procedure::CreatePrivateRoom>(
        {.players = players, .mode = std::move(mode), .quick = quick});
}

engine::Task<RoomRpcResponse> QuorviGameService::FindRoomByCodeAsync(std::string code) {
    // Despite the method's name, the procedure called is the one for joining by code. As with
    // creating a room, the local match state is left alone.
    return Call<procedure::JoinRoomByCode>({.code = std::move(code)});
}

engine::Task<VoiceTicketResponse> QuorviGameService::RequestVoiceTicketAsync(std::string matchId,
                                                                             bool teamOnly) {
    // The flag selects one of two scope strings: true sends "team", false sends "all".
    return Call<procedure::VoiceTicket>(
        {.matchId = std::move(matchId), .scope = teamOnly ? "team" : "all"});
}

engine::Task<PlayerReportResponse> QuorviGameService::ReportPlayerAsync(std::string matchId,
                                                                        std::string targetUserId,
                                                                        std::string category,
                                                                        std::string details) {
    // The match id is an argument and not taken from currentMatch_, so a report can still be sent
    // after the match has been left.
    return Call<procedure::ReportPlayer>({.matchId = std::move(matchId),
                                          .targetUserId = std::move(targetUserId),
                                          .category = std::move(category),
                                          .details = std::move(details)});
}

}  // namespace velmora::networking
