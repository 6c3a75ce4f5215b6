/*
 * Turns raw bytes into one JSON body and one record type, and checks that the type's reader either
 * accepts the body stably or refuses it in the contract's own terms. The entry point takes a type
 * number from the input, ReadAsRecord turns that runtime number into a compile-time type, and
 * ReadAs does the parsing, writing and second parsing. The order of the Records tuple is the only
 * link between a saved input and the type it exercises. No state is kept between runs.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "protocol/achievement_records.hpp"
#include "protocol/bootstrap_records.hpp"
#include "protocol/chat_records.hpp"
#include "protocol/chest_records.hpp"
#include "protocol/economy_snapshots.hpp"
#include "protocol/event_records.hpp"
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
#include "protocol/voice_ticket_records.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace velmora::networking {
namespace {

// The corpus names records by their place here: new records go at the end.
using Records = std::tuple<
    EquippedSnapshot, PawnMoveRequest, ChatSendRequest, MatchSnapshot, PlayerSnapshot, PawnSnapshot,
    CardResultMessage, MoveAppliedMessage, CaptureMessage, TurnChangedMessage, MatchEndedMessage,
    MatchErrorMessage, PlayerStatusMessage, ChatMessage, WalletSnapshot, InventorySnapshot,
    ProfileResponse, ProfileUpdateRequest, PlayerHomeResponse, HomeProfileSnapshot,
    DailyMissionCollection, DailyMissionSnapshot, DailyLoginResponse, MissionClaimRequest,
    MissionClaimResponse, StoreItemRequest, StoreResponse, StoreCatalogSnapshot, StoreItemSnapshot,
    BootstrapResponse, RemoteConfigSnapshot, CreateRoomRequest, RoomCodeRequest, RoomRpcResponse,
    VoiceTicketRequest, VoiceTicketResponse, PlayerReportRequest, PlayerReportResponse,
    PushRegisterRequest, PushUnregisterRequest, PushRegisterResponse, PushStatusResponse,
    PushTokenStatus, RoomInviteRequest, SeasonStatusResponse, SeasonConfigSnapshot,
    SeasonTierRewardSnapshot, SeasonProgressSnapshot, SeasonClaimRequest, SeasonClaimResponse,
    TournamentStatusResponse, TournamentConfigSnapshot, TournamentStateSnapshot,
    TournamentParticipantSnapshot, TournamentGameSnapshot, EventsStatusResponse, EventSnapshot,
    AchievementsStatusResponse, AchievementSnapshot, AchievementClaimRequest,
    AchievementClaimResponse, ChestsStatusResponse, ChestClaimRequest, ChestClaimResponse,
    SessionResponse, UserPresence, MatchSeat, JoinedMatch, MatchmakerAddRequest, MatchmakerTicket,
    MatchmakerMatched, MatchDataMessage, Notification, NotificationList, FriendUser, Friend,
    FriendList, SocketError, MatchmakerStatus>;

// Reads the body as T: either a record, which then survives its own round trip unchanged,
// or a RecordFormatError in the contract's words, never the JSON library's.
template <class T>
void ReadAs(std::string_view body) {
    std::string written;
    try {
        // Only RecordFormatError counts as a refusal. Any other exception leaves ReadAs and the
        // entry point uncaught, which ends the run as a finding.
        written = ToBody(ParseBody<T>(body));
    } catch (const RecordFormatError& error) {
        // A key of the body may spell it too, and then the field path shows it.
        constexpr std::string_view kLibraryMark = "json.exception";
        VELMORA_FUZZ_CHECK(body.find(kLibraryMark) != std::string_view::npos ||
                           std::string_view(error.what()).find(kLibraryMark) ==
                               std::string_view::npos);
        return;
    }
    // The comparison is between two written texts, not with the body, which may differ in spacing
    // or key order and still be valid. This parse stands outside the try, so a reader that refuses
    // what its own writer produced also fails.
    VELMORA_FUZZ_CHECK(ToBody(ParseBody<T>(written)) == written);
}

// The fold compares every index with `which`, and only the matching one calls ReadAs, so each
// record type gets its own instantiation. The caller must keep `which` below the tuple size, or
// nothing is read at all.
template <std::size_t... I>
void ReadAsRecord(std::size_t which, std::string_view body, std::index_sequence<I...>) {
    ((which == I ? ReadAs<std::tuple_element_t<I, Records>>(body) : void()), ...);
}

}  // namespace
}  // namespace velmora::networking

// The first byte picks the record, the rest is its body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::networking;
    // Without a first byte there is no record to pick, and size - 1 below would wrap around.
    if (size == 0) return 0;
    constexpr std::size_t kCount = std::tuple_size_v<Records>;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The remainder keeps every byte value in range: with 79 records, byte 2 and byte 81 both pick
    // ChatSendRequest. A one-byte input is still run, with an empty body.
    ReadAsRecord(data[0] % kCount, body, std::make_index_sequence<kCount>{});
    return 0;
}
