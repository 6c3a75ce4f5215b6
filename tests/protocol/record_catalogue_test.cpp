/*
 * Runs two checks over a list of record types: that the JSON of a record has as many keys as its
 * description has fields, and that a filled record is unchanged after being written, parsed and
 * written again. Filler walks a record through VisitFields and picks an overload by field type,
 * calling itself again for optionals, arrays and nested records. One counter runs through the
 * whole walk, which keeps numbers and strings apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
#include "protocol/store_records.hpp"
#include "protocol/tournament_records.hpp"
#include "protocol/voice_gateway_records.hpp"
#include "protocol/voice_room_records.hpp"
#include "protocol/voice_ticket_records.hpp"

namespace velmora::networking {
namespace {

// Gives every field of a record a distinct non-default value, nested records and arrays
// included, so that a round trip shows each field surviving on its own.
class Filler {
  public:
    void operator()(std::int32_t& value) { value = ++_counter; }
    // Adding to 2^53 gives values such as 2^53 + 1 that a double cannot hold, so a reader or
    // writer that passed through double would change them.
    void operator()(std::int64_t& value) { value = (std::int64_t{1} << 53) + ++_counter; }
    void operator()(float& value) { value = 0.1f * static_cast<float>(++_counter); }
    // A bool has one non-default value, so the counter is not used.
    void operator()(bool& value) { value = true; }
    void operator()(std::string& value) { value = std::to_string(++_counter) + "s"; }

    template <class T>
    void operator()(std::vector<T>& values) {
        // Two elements are enough to show a lost or reordered one.
        values.resize(2);
        for (T& value : values) (*this)(value);
    }

    // emplace creates the value first, so the field is written as a value and not as null.
    template <class T>
    void operator()(std::optional<T>& value) {
        (*this)(value.emplace());
    }

    template <Record T>
    void operator()(T& record) {
        VisitFields(record, [this](std::string_view, auto& field) { (*this)(field); });
    }

  private:
    std::int32_t _counter = 0;
};

template <class T>
class RecordCatalogueTest : public testing::Test {};

using CatalogueRecords = testing::Types<
    EquippedSnapshot, PawnMoveRequest, ChatSendRequest, MatchSnapshot, PlayerSnapshot, PawnSnapshot,
    CardResultMessage, MoveAppliedMessage, CaptureMessage, TurnChangedMessage, MatchEndSeat,
    MatchEndedMessage, MatchErrorMessage, PlayerStatusMessage, ChatMessage, WalletSnapshot,
    InventorySnapshot, ProfileResponse, ProfileUpdateRequest, PlayerHomeResponse,
    HomeProfileSnapshot, DailyMissionCollection, DailyMissionSnapshot, DailyLoginResponse,
    MissionClaimRequest, MissionClaimResponse, StoreItemRequest, StoreResponse,
    StoreCatalogSnapshot, StoreItemSnapshot, BootstrapResponse, RemoteConfigSnapshot,
    CreateRoomRequest, RoomCodeRequest, RoomRpcResponse, VoiceTicketRequest, VoiceTicketResponse,
    VoiceGatewayRequest, VoiceGatewayResponse, VoiceRoomMessage, VoiceParticipantSnapshot,
    VoiceTrackSnapshot, PlayerReportRequest, PlayerReportResponse, PushRegisterRequest,
    PushUnregisterRequest, PushRegisterResponse, PushStatusResponse, RoomInviteRequest,
    SeasonStatusResponse, SeasonConfigSnapshot, SeasonTierRewardSnapshot, SeasonProgressSnapshot,
    SeasonClaimRequest, SeasonClaimResponse, TournamentStatusResponse, TournamentConfigSnapshot,
    TournamentStateSnapshot, TournamentParticipantSnapshot, TournamentGameSnapshot,
    EventsStatusResponse, EventSnapshot, AchievementsStatusResponse, AchievementSnapshot,
    AchievementClaimRequest, AchievementClaimResponse, ChestsStatusResponse, ChestClaimRequest,
    ChestClaimResponse>;
// Both typed tests below run once for each type in the list; a new record has to be added there to
// be covered.
TYPED_TEST_SUITE(RecordCatalogueTest, CatalogueRecords);

TYPED_TEST(RecordCatalogueTest, WritesOneKeyPerField) {
    const auto info = DescribeRecord(static_cast<const TypeParam*>(nullptr));
    // A JSON object holds a key once, so two fields sharing a name would give a smaller count.
    EXPECT_EQ(ToJson(TypeParam{}).size(), info.fieldCount) << info.name;
}

TYPED_TEST(RecordCatalogueTest, EveryFieldReadsBackAsWritten) {
    TypeParam record{};
    Filler{}(record);
    const std::string body = ToBody(record);

    // Comparing the bodies needs no equality operator on the records. A field lost in reading goes
    // back to its default and shows up as a difference in the text.
    EXPECT_EQ(ToBody(ParseBody<TypeParam>(body)), body);
}

}  // namespace
}  // namespace velmora::networking
