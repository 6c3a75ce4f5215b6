/*
 * Holds the wire id of each procedure as a compile-time string, in the same order as the
 * descriptors of protocol/procedures.hpp. Each constant's name is its id in camel case, so
 * `JoinRoomByCode` is "join_room_by_code". The descriptors spell the ids out again, so an id
 * changed here must change there too.
 */
#pragma once

#include <string_view>

// The ids of the remote procedures (POST /v1/rpc/<id>, docs/protocol.md, section 4.4),
// shared by the client's catalogue and the server's dispatcher.
namespace velmora::networking::procedure {

// The descriptor struct of the same name lives in this namespace as well. Where both headers are
// included, the plain name means this string and the type is written `struct Bootstrap`;
// `Bootstrap::Id` still finds the struct, since a name before `::` is looked up among types and
// namespaces only.
inline constexpr std::string_view Bootstrap = "bootstrap";
inline constexpr std::string_view ProfileGet = "profile_get";
inline constexpr std::string_view ProfileUpdate = "profile_update";
inline constexpr std::string_view PlayerHome = "player_home";
inline constexpr std::string_view CreatePrivateRoom = "create_private_room";
inline constexpr std::string_view JoinRoomByCode = "join_room_by_code";
inline constexpr std::string_view ReportPlayer = "report_player";
inline constexpr std::string_view PushRegister = "push_register";
inline constexpr std::string_view PushUnregister = "push_unregister";
inline constexpr std::string_view PushStatus = "push_status";
inline constexpr std::string_view VoiceTicket = "voice_ticket";
inline constexpr std::string_view ClaimDailyLogin = "claim_daily_login";
inline constexpr std::string_view ClaimMission = "claim_mission";
inline constexpr std::string_view StoreCatalog = "store_catalog";
inline constexpr std::string_view StorePurchase = "store_purchase";
inline constexpr std::string_view StoreEquip = "store_equip";
inline constexpr std::string_view SeasonStatus = "season_status";
inline constexpr std::string_view SeasonClaim = "season_claim";
inline constexpr std::string_view TournamentStatus = "tournament_status";
inline constexpr std::string_view TournamentRegister = "tournament_register";
inline constexpr std::string_view TournamentUnregister = "tournament_unregister";
inline constexpr std::string_view EventsStatus = "events_status";
inline constexpr std::string_view AchievementsStatus = "achievements_status";
inline constexpr std::string_view AchievementClaim = "achievement_claim";
inline constexpr std::string_view ChestsStatus = "chests_status";
inline constexpr std::string_view ChestClaim = "chest_claim";
inline constexpr std::string_view RoomInvite = "room_invite";
inline constexpr std::string_view MatchHistory = "match_history";
inline constexpr std::string_view MatchReplay = "match_replay";

}  // namespace velmora::networking::procedure
