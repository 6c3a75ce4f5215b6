/*
 * Gathers the wire record types into one compile-time type list, so that code can go through them
 * without naming each again. The includes bring in the struct definitions together with the
 * DescribeRecord and VisitFields overloads that the field-list macros declare beside them. The
 * alias then passes those types as template arguments, and nothing here runs or stores data. Code
 * that takes the list unpacks the arguments and reaches each record's name, field count and fields
 * through those overloads, found by argument-dependent lookup. A type named in the list must be
 * declared by one of the includes, so a renamed or removed record stops this header from compiling
 * until its entry follows.
 */
#pragma once

#include "protocol/achievement_records.hpp"
#include "protocol/bootstrap_records.hpp"
#include "protocol/chat_records.hpp"
#include "protocol/chest_records.hpp"
#include "protocol/content_records.hpp"
#include "protocol/economy_snapshots.hpp"
#include "protocol/equipped_snapshot.hpp"
#include "protocol/event_records.hpp"
#include "protocol/history_records.hpp"
#include "protocol/home_records.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"
#include "protocol/mission_records.hpp"
#include "protocol/profile_records.hpp"
#include "protocol/push_records.hpp"
#include "protocol/report_records.hpp"
#include "protocol/room_records.hpp"
#include "protocol/season_records.hpp"
#include "protocol/session_records.hpp"
#include "protocol/socket_messages.hpp"
#include "protocol/store_records.hpp"
#include "protocol/tournament_records.hpp"
#include "protocol/voice_gateway_records.hpp"
#include "protocol/voice_room_records.hpp"
#include "protocol/voice_ticket_records.hpp"

namespace velmora::networking {

// Carries types purely as template arguments: the struct is empty, so creating a list object
// constructs no record. A function template taking RecordList<Records...> deduces the pack from
// such an object and can expand it once per type, in the order written. For
// RecordList<PushStatusResponse, PushTokenStatus>, expanding
// record_detail::InfoOf<Records>().fieldCount gives 0 and then 2. The pack is unconstrained: a
// type without a field list is accepted here and fails only where DescribeRecord or VisitFields is
// used on it. A type written twice is accepted too and would be visited twice, and an empty list
// is valid.
template <class... Records>
struct RecordList {};

// Every record of the wire contract, header by header: the list the record tests walk and
// check against the headers and docs/protocol-records.md. It includes every record header,
// so only tests include it.
// clang-format off
using AllRecords = RecordList<
    // achievement_records.hpp
    AchievementSnapshot, AchievementsStatusResponse, AchievementClaimRequest, AchievementClaimResponse,
    // bootstrap_records.hpp
    RemoteConfigSnapshot, BootstrapResponse,
    // chat_records.hpp
    ChatSendRequest, ChatMessage,
    // chest_records.hpp
    ChestsStatusResponse, ChestClaimRequest, ChestClaimResponse,
    // content_records.hpp
    ContentPackEntry, ContentCatalogSnapshot, PackManifestFile, PackManifest,
    // economy_snapshots.hpp
    WalletSnapshot, InventorySnapshot,
    // equipped_snapshot.hpp
    EquippedSnapshot,
    // event_records.hpp
    EventSnapshot, EventsStatusResponse,
    // history_records.hpp
    HistoryPlayer, HistoryMatch, MatchHistoryRequest, MatchHistoryResponse, MatchReplayRequest,
    // home_records.hpp
    HomeProfileSnapshot, PlayerHomeResponse,
    // match_messages.hpp
    PawnMoveRequest, CardResultMessage, CaptureMessage, MoveAppliedMessage, TurnChangedMessage, MatchEndSeat, MatchEndedMessage, MatchErrorMessage, PlayerStatusMessage, SpectatorsMessage,
    // match_snapshot.hpp
    PawnSnapshot, PlayerSnapshot, ClientSeedSnapshot, MatchSnapshot,
    // mission_records.hpp
    DailyMissionSnapshot, DailyMissionCollection, DailyLoginResponse, MissionClaimRequest, MissionClaimResponse,
    // profile_records.hpp
    ProfileResponse, ProfileUpdateRequest,
    // push_records.hpp
    PushRegisterRequest, PushUnregisterRequest, PushRegisterResponse, PushStatusResponse, PushTokenStatus,
    // report_records.hpp
    PlayerReportRequest, PlayerReportResponse,
    // room_records.hpp
    CreateRoomRequest, RoomCodeRequest, RoomRpcResponse, RoomInviteRequest, RoomInvitePayload,
    // season_records.hpp
    SeasonTierRewardSnapshot, SeasonConfigSnapshot, SeasonProgressSnapshot, SeasonStatusResponse, SeasonClaimRequest, SeasonClaimResponse,
    // session_records.hpp
    SessionResponse,
    // socket_messages.hpp
    UserPresence, MatchSeat, JoinedMatch, MatchSeedRequest, MatchmakerAddRequest, MatchmakerTicket, MatchmakerMatched, MatchmakerStatus, MatchDataMessage, Notification, NotificationList, SocialIdsRequest, FriendUser, FriendNotice, Friend, FriendList, SocketError, MatchWatchRequest, WatchedMatch,
    // store_records.hpp
    StoreItemRequest, StoreItemSnapshot, StoreCatalogSnapshot, StoreResponse,
    // tournament_records.hpp
    TournamentConfigSnapshot, TournamentParticipantSnapshot, TournamentGameSnapshot, TournamentStateSnapshot, TournamentStatusResponse,
    // voice_gateway_records.hpp
    VoiceGatewayRequest, VoiceGatewayResponse,
    // voice_room_records.hpp
    VoiceTrackSnapshot, VoiceParticipantSnapshot, VoiceRoomMessage,
    // voice_ticket_records.hpp
    VoiceTicketRequest, VoiceTicketResponse>;
// clang-format on

}  // namespace velmora::networking
