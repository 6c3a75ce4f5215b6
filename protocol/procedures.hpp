/*
 * Ties each procedure id to its request and answer types at compile time. A descriptor holds no
 * data: it inherits the aliases `Request` and `Response` from `Records` and adds a static `Id`, so
 * a template can take the descriptor as its argument and read all three without an object.
 * `kAllIds` then gathers the ids for code that needs them as a list. Nothing fills that list by
 * itself, so a new descriptor needs its entry there as well.
 */
#pragma once

#include <string_view>

// The remote procedures (POST /v1/rpc/<id>, docs/protocol.md, section 4.4): one descriptor
// each, with its id and the records of its request and its answer (void: the body is `{}`,
// or the answer is not read). The client calls them through `QuorviGameService::Call`, the
// server's dispatcher registers its handler under the descriptor's id. The records are only
// declared here: a file that sends or reads one includes its record header.
namespace velmora::networking {

// Incomplete types are enough here, because the descriptors only name the records. Creating a
// record, reading its fields or taking its size still needs the full definition.
struct AchievementClaimRequest;
struct AchievementClaimResponse;
struct AchievementsStatusResponse;
struct BootstrapResponse;
struct ChestClaimRequest;
struct ChestClaimResponse;
struct ChestsStatusResponse;
struct CreateRoomRequest;
struct DailyLoginResponse;
struct EventsStatusResponse;
struct MatchHistoryRequest;
struct MatchHistoryResponse;
struct MatchReplayRequest;
struct MatchReplayResponse;
struct MissionClaimRequest;
struct MissionClaimResponse;
struct PlayerHomeResponse;
struct PlayerReportRequest;
struct PlayerReportResponse;
struct ProfileResponse;
struct ProfileUpdateRequest;
struct PushRegisterRequest;
struct PushRegisterResponse;
struct PushStatusResponse;
struct PushUnregisterRequest;
struct RoomCodeRequest;
struct RoomInviteRequest;
struct RoomRpcResponse;
struct SeasonClaimRequest;
struct SeasonClaimResponse;
struct SeasonStatusResponse;
struct StoreItemRequest;
struct StoreResponse;
struct TournamentStatusResponse;
struct VoiceTicketRequest;
struct VoiceTicketResponse;

namespace procedure {

// Only aliases, with no member of either type: that is what lets `void` and records that are
// merely declared stand as arguments. A template that builds a request must treat `void` apart,
// since no object of it can exist.
template <class RequestRecord, class ResponseRecord>
struct Records {
    using Request = RequestRecord;
    using Response = ResponseRecord;
};

struct Bootstrap : Records<void, BootstrapResponse> {
    static constexpr std::string_view Id = "bootstrap";
};
struct ProfileGet : Records<void, ProfileResponse> {
    static constexpr std::string_view Id = "profile_get";
};
struct ProfileUpdate : Records<ProfileUpdateRequest, ProfileResponse> {
    static constexpr std::string_view Id = "profile_update";
};
struct PlayerHome : Records<void, PlayerHomeResponse> {
    static constexpr std::string_view Id = "player_home";
};
struct CreatePrivateRoom : Records<CreateRoomRequest, RoomRpcResponse> {
    static constexpr std::string_view Id = "create_private_room";
};
struct JoinRoomByCode : Records<RoomCodeRequest, RoomRpcResponse> {
    static constexpr std::string_view Id = "join_room_by_code";
};
struct ReportPlayer : Records<PlayerReportRequest, PlayerReportResponse> {
    static constexpr std::string_view Id = "report_player";
};
struct PushRegister : Records<PushRegisterRequest, PushRegisterResponse> {
    static constexpr std::string_view Id = "push_register";
};
// The request has its own record, but the answer is the one `push_register` gives, so a change to
// that record touches both calls.
struct PushUnregister : Records<PushUnregisterRequest, PushRegisterResponse> {
    static constexpr std::string_view Id = "push_unregister";
};
struct PushStatus : Records<void, PushStatusResponse> {
    static constexpr std::string_view Id = "push_status";
};
struct VoiceTicket : Records<VoiceTicketRequest, VoiceTicketResponse> {
    static constexpr std::string_view Id = "voice_ticket";
};
struct ClaimDailyLogin : Records<void, DailyLoginResponse> {
    static constexpr std::string_view Id = "claim_daily_login";
};
struct ClaimMission : Records<MissionClaimRequest, MissionClaimResponse> {
    static constexpr std::string_view Id = "claim_mission";
};
struct StoreCatalog : Records<void, StoreResponse> {
    static constexpr std::string_view Id = "store_catalog";
};
// Shares its request record with `store_equip` and its answer record with `store_equip` and
// `store_catalog`, so a field added for one of them appears in the others.
struct StorePurchase : Records<StoreItemRequest, StoreResponse> {
    static constexpr std::string_view Id = "store_purchase";
};
struct StoreEquip : Records<StoreItemRequest, StoreResponse> {
    static constexpr std::string_view Id = "store_equip";
};
struct SeasonStatus : Records<void, SeasonStatusResponse> {
    static constexpr std::string_view Id = "season_status";
};
struct SeasonClaim : Records<SeasonClaimRequest, SeasonClaimResponse> {
    static constexpr std::string_view Id = "season_claim";
};
struct TournamentStatus : Records<void, TournamentStatusResponse> {
    static constexpr std::string_view Id = "tournament_status";
};
// With no request record, the body cannot say which tournament is meant. The answer has the same
// type as that of `tournament_status`.
struct TournamentRegister : Records<void, TournamentStatusResponse> {
    static constexpr std::string_view Id = "tournament_register";
};
struct TournamentUnregister : Records<void, TournamentStatusResponse> {
    static constexpr std::string_view Id = "tournament_unregister";
};
struct EventsStatus : Records<void, EventsStatusResponse> {
    static constexpr std::string_view Id = "events_status";
};
struct AchievementsStatus : Records<void, AchievementsStatusResponse> {
    static constexpr std::string_view Id = "achievements_status";
};
struct AchievementClaim : Records<AchievementClaimRequest, AchievementClaimResponse> {
    static constexpr std::string_view Id = "achievement_claim";
};
struct ChestsStatus : Records<void, ChestsStatusResponse> {
    static constexpr std::string_view Id = "chests_status";
};
// The answer can carry the new `ChestsStatusResponse` in `status`, so a client need not call
// `chests_status` again when it is present. Both `status` and `wallet` are optionals and must be
// tested before they are read.
struct ChestClaim : Records<ChestClaimRequest, ChestClaimResponse> {
    static constexpr std::string_view Id = "chest_claim";
};
// The one descriptor whose answer is `void`: the caller gets no record to read.
struct RoomInvite : Records<RoomInviteRequest, void> {
    static constexpr std::string_view Id = "room_invite";
};
// Pages form a chain: send an empty `cursor` first, then each answer's `nextCursor`, until that
// comes back empty. With 25 ended matches and full pages of the default `limit` of 10, the calls
// give 10, 10 and 5.
struct MatchHistory : Records<MatchHistoryRequest, MatchHistoryResponse> {
    static constexpr std::string_view Id = "match_history";
};
// The answer's record is the card check's (protocol/card_sequence/match_replay_records.hpp).
struct MatchReplay : Records<MatchReplayRequest, MatchReplayResponse> {
    static constexpr std::string_view Id = "match_replay";
};

// Every procedure's id, in the order above.
inline constexpr std::string_view kAllIds[] = {
    Bootstrap::Id,        ProfileGet::Id,         ProfileUpdate::Id,
    PlayerHome::Id,       CreatePrivateRoom::Id,  JoinRoomByCode::Id,
    ReportPlayer::Id,     PushRegister::Id,       PushUnregister::Id,
    PushStatus::Id,       VoiceTicket::Id,        ClaimDailyLogin::Id,
    ClaimMission::Id,     StoreCatalog::Id,       StorePurchase::Id,
    StoreEquip::Id,       SeasonStatus::Id,       SeasonClaim::Id,
    TournamentStatus::Id, TournamentRegister::Id, TournamentUnregister::Id,
    EventsStatus::Id,     AchievementsStatus::Id, AchievementClaim::Id,
    ChestsStatus::Id,     ChestClaim::Id,         RoomInvite::Id,
    MatchHistory::Id,     MatchReplay::Id,
};

}  // namespace procedure
}  // namespace velmora::networking
