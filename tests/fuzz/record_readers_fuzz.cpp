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

namespace velmora::protocol {
namespace {

// The corpus names records by their place here: new records go at the end.
using Records = std::tuple<
    protocol::EquippedSnapshot, protocol::PawnMoveRequest, protocol::ChatSendRequest,
    protocol::MatchSnapshot, protocol::PlayerSnapshot, protocol::PawnSnapshot,
    protocol::CardResultMessage, protocol::MoveAppliedMessage, protocol::CaptureMessage,
    protocol::TurnChangedMessage, protocol::MatchEndedMessage, protocol::MatchErrorMessage,
    protocol::PlayerStatusMessage, protocol::ChatMessage, protocol::WalletSnapshot,
    protocol::InventorySnapshot, protocol::ProfileResponse, protocol::ProfileUpdateRequest,
    protocol::PlayerHomeResponse, protocol::HomeProfileSnapshot, protocol::DailyMissionCollection,
    protocol::DailyMissionSnapshot, protocol::DailyLoginResponse, protocol::MissionClaimRequest,
    protocol::MissionClaimResponse, protocol::StoreItemRequest, protocol::StoreResponse,
    protocol::StoreCatalogSnapshot, protocol::StoreItemSnapshot, protocol::BootstrapResponse,
    protocol::RemoteConfigSnapshot, protocol::CreateRoomRequest, protocol::RoomCodeRequest,
    protocol::RoomRpcResponse, protocol::VoiceTicketRequest, protocol::VoiceTicketResponse,
    protocol::PlayerReportRequest, protocol::PlayerReportResponse, protocol::PushRegisterRequest,
    protocol::PushUnregisterRequest, protocol::PushRegisterResponse, protocol::PushStatusResponse,
    protocol::PushTokenStatus, protocol::RoomInviteRequest, protocol::SeasonStatusResponse,
    protocol::SeasonConfigSnapshot, protocol::SeasonTierRewardSnapshot,
    protocol::SeasonProgressSnapshot, protocol::SeasonClaimRequest, protocol::SeasonClaimResponse,
    protocol::TournamentStatusResponse, protocol::TournamentConfigSnapshot,
    protocol::TournamentStateSnapshot, protocol::TournamentParticipantSnapshot,
    protocol::TournamentGameSnapshot, protocol::EventsStatusResponse, protocol::EventSnapshot,
    protocol::AchievementsStatusResponse, protocol::AchievementSnapshot,
    protocol::AchievementClaimRequest, protocol::AchievementClaimResponse,
    protocol::ChestsStatusResponse, protocol::ChestClaimRequest, protocol::ChestClaimResponse,
    protocol::SessionResponse, protocol::UserPresence, protocol::MatchSeat, protocol::JoinedMatch,
    protocol::MatchmakerAddRequest, protocol::MatchmakerTicket, protocol::MatchmakerMatched,
    protocol::MatchDataMessage, protocol::Notification, protocol::NotificationList,
    protocol::FriendUser, protocol::Friend, protocol::FriendList, protocol::SocketError,
    protocol::MatchmakerStatus>;

// Reads the body as T: either a record, which then survives its own round trip unchanged,
// or a RecordFormatError in the contract's words, never the JSON library's.
template <class T>
void ReadAs(std::string_view body) {
    std::string written;
    try {
        written = protocol::ToBody(protocol::ParseBody<T>(body));
    } catch (const protocol::RecordFormatError& error) {
        // A key of the body may spell it too, and then the field path shows it.
        constexpr std::string_view kLibraryMark = "json.exception";
        VELMORA_FUZZ_CHECK(body.find(kLibraryMark) != std::string_view::npos ||
                           std::string_view(error.what()).find(kLibraryMark) ==
                               std::string_view::npos);
        return;
    }
    VELMORA_FUZZ_CHECK(protocol::ToBody(protocol::ParseBody<T>(written)) == written);
}

template <std::size_t... I>
void ReadAsRecord(std::size_t which, std::string_view body, std::index_sequence<I...>) {
    ((which == I ? ReadAs<std::tuple_element_t<I, Records>>(body) : void()), ...);
}

}  // namespace
}  // namespace velmora::protocol

// The first byte picks the record, the rest is its body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::protocol;
    if (size == 0) return 0;
    constexpr std::size_t kCount = std::tuple_size_v<Records>;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    ReadAsRecord(data[0] % kCount, body, std::make_index_sequence<kCount>{});
    return 0;
}
