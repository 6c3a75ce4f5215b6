/*
 * Checks the text that ToBody and ToJson produce for protocol records. The parameterised suite
 * compares finished bodies with literals, which fixes key order, defaults, nulls and number
 * format. The round-trip tests build a two-seat match, write it, parse it and write it again, then
 * look at single fields and at the order of the keys.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "protocol/achievement_records.hpp"
#include "protocol/chat_records.hpp"
#include "protocol/chest_records.hpp"
#include "protocol/economy_snapshots.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"
#include "protocol/mission_records.hpp"
#include "protocol/profile_records.hpp"
#include "protocol/push_records.hpp"
#include "protocol/room_records.hpp"
#include "protocol/season_records.hpp"
#include "protocol/store_records.hpp"
#include "protocol/voice_ticket_records.hpp"

namespace velmora::networking {
namespace {

struct WrittenBody {
    std::string name;
    // Holds finished text: ToBody runs while the table is being built, before the test body
    // starts, so the test itself only compares strings.
    std::string written;
    std::string expected;
};

void PrintTo(const WrittenBody& body, std::ostream* out) {
    *out << body.name;
}

class RecordWritingTest : public testing::TestWithParam<WrittenBody> {};

TEST_P(RecordWritingTest, WritesEveryFieldInDeclaredOrder) {
    EXPECT_EQ(GetParam().written, GetParam().expected);
}

// Braced values without names follow the declared field order, so moving a field in a record
// shifts these arguments as well as the output. An unset nested record is written as null and an
// empty array as [], rather than left out. The byte 0xff cannot occur in UTF-8 and becomes U+FFFD,
// which keeps the body valid JSON. The arrow is written as itself and only the quotes are escaped;
// those expected texts use ordinary literals because a raw literal would not translate the
// escapes.
INSTANTIATE_TEST_SUITE_P(
    MatchRecords, RecordWritingTest,
    testing::Values(
        WrittenBody{"PawnMove", ToBody(PawnMoveRequest{2}), R"({"pawnIndex":2})"},
        WrittenBody{"NewChatStartsAsText", ToBody(ChatSendRequest{}),
                    R"({"kind":"text","value":"","teamOnly":false})"},
        WrittenBody{"ChatKeepsUnicode", ToBody(ChatSendRequest{"text", "gg \u2192 \"wp\"", true}),
                    "{\"kind\":\"text\",\"value\":\"gg \u2192 \\\"wp\\\"\",\"teamOnly\":true}"},
        WrittenBody{"InvalidUtf8IsReplaced", ToBody(ChatSendRequest{"text", "a\xff", false}),
                    "{\"kind\":\"text\",\"value\":\"a\uFFFD\",\"teamOnly\":false}"},
        WrittenBody{"AbsentNestedRecordIsNull",
                    ToBody(MoveAppliedMessage{
                        .v = 1, .color = 2, .pawnIndex = 3, .from = 10, .to = 14, .roll = 4}),
                    R"({"v":1,"color":2,"pawnIndex":3,"from":10,"to":14,"roll":4,)"
                    R"("capture":null,"finish":false,"automatic":false,"cardNumber":0})"},
        WrittenBody{
            "NestedRecord",
            ToBody(MoveAppliedMessage{1, 0, 1, 3, 8, 5, CaptureMessage{3, 2}, false, true}),
            R"({"v":1,"color":0,"pawnIndex":1,"from":3,"to":8,"roll":5,)"
            R"("capture":{"color":3,"pawnIndex":2},"finish":false,"automatic":true,"cardNumber":0})"},
        WrittenBody{"ArrayOfInt", ToBody(CardResultMessage{1, 2, 6, {0, 3}, false, false, false}),
                    R"({"v":1,"color":2,"value":6,"legalPawns":[0,3],"singleChoice":false,)"
                    R"("automatic":false,"forfeited":false,"cardNumber":0})"},
        WrittenBody{"EmptyArray", ToBody(CardResultMessage{1, 0, 5, {}, false, false, true}),
                    R"({"v":1,"color":0,"value":5,"legalPawns":[],"singleChoice":false,)"
                    R"("automatic":false,"forfeited":true,"cardNumber":0})"},
        WrittenBody{"Seat",
                    ToBody(PlayerSnapshot{"u-1", "Ana", 1, 0, true, false, false, 2, 1,
                                          EquippedSnapshot{"f", "c", "p", "b", "w"}, "Ana Maria"}),
                    R"({"userId":"u-1","username":"Ana","color":1,"team":0,"connected":true,)"
                    R"("botControlled":false,"surrendered":false,"captures":2,"finishedPawns":1,)"
                    R"("equipped":{"frame":"f","card":"c","pawn":"p","board":"b","winEffect":"w"},)"
                    R"("displayName":"Ana Maria"})"}),
    [](const testing::TestParamInfo<WrittenBody>& info) { return info.param.name; });

ProfileResponse ProfileWithWinRate(float winRate) {
    ProfileResponse profile;
    profile.winRate = winRate;
    return profile;
}

// The float cases guard against plain widening to double: 52.3f would then print as
// 52.29999923706055 and 0.1f as 0.10000000149011612. A whole value keeps its decimal part, so 100
// is written as 100.0. The writer does not tidy its input: the room code " ab12 " keeps its spaces
// and lower case. Records built with few or no arguments show their defaults, such as players 2
// and scope "all".
INSTANTIATE_TEST_SUITE_P(
    RpcRecords, RecordWritingTest,
    testing::Values(
        WrittenBody{"MissionClaim", ToBody(MissionClaimRequest{"m-3"}), R"({"id":"m-3"})"},
        WrittenBody{"StoreItem", ToBody(StoreItemRequest{"pawn_gold"}),
                    R"({"itemId":"pawn_gold"})"},
        WrittenBody{"NewRoomIsOneVsOne", ToBody(CreateRoomRequest{}),
                    R"({"players":2,"mode":"one_vs_one","quick":false})"},
        WrittenBody{"RoomCodeUnchanged", ToBody(RoomCodeRequest{" ab12 "}), R"({"code":" ab12 "})"},
        WrittenBody{"NewVoiceTicketIsForAll", ToBody(VoiceTicketRequest{"m-1"}),
                    R"({"matchId":"m-1","scope":"all"})"},
        WrittenBody{"ProfileUpdate", ToBody(ProfileUpdateRequest{"Ana", "", "PT", "pt"}),
                    R"({"displayName":"Ana","avatarUrl":"","country":"PT","flag":"pt"})"},
        WrittenBody{"PushRegister", ToBody(PushRegisterRequest{"tok", "android", "1.0.0", "pt"}),
                    R"({"token":"tok","platform":"android","appVersion":"1.0.0","locale":"pt"})"},
        WrittenBody{"LongLimits",
                    ToBody(WalletSnapshot{std::numeric_limits<std::int64_t>::max(),
                                          std::numeric_limits<std::int64_t>::min()}),
                    R"({"coins":9223372036854775807,"gems":-9223372036854775808})"},
        WrittenBody{"FloatInShortestForm", ToJson(ProfileWithWinRate(52.3f))["winRate"].dump(),
                    "52.3"},
        WrittenBody{"TenthFloat", ToJson(ProfileWithWinRate(0.1f))["winRate"].dump(), "0.1"},
        WrittenBody{"WholeFloat", ToJson(ProfileWithWinRate(100.0f))["winRate"].dump(), "100.0"},
        WrittenBody{"EmptyRecord", ToBody(PushStatusResponse{}), "{}"}),
    [](const testing::TestParamInfo<WrittenBody>& info) { return info.param.name; });

// In NestedStatus the inner status is written in full although only freeAvailableAt is set, while
// the unset wallet of the outer record is null.
INSTANTIATE_TEST_SUITE_P(
    ProgressionRecords, RecordWritingTest,
    testing::Values(WrittenBody{"SeasonClaim", ToBody(SeasonClaimRequest{4, "free"}),
                                R"({"tier":4,"track":"free"})"},
                    WrittenBody{"ChestClaim", ToBody(ChestClaimRequest{"victory"}),
                                R"({"type":"victory"})"},
                    WrittenBody{"AchievementClaim", ToBody(AchievementClaimRequest{"first_win"}),
                                R"({"id":"first_win"})"},
                    WrittenBody{"NestedStatus",
                                ToBody(ChestClaimResponse{
                                    .coins = 50,
                                    .status = ChestsStatusResponse{.freeAvailableAt = 1767225600}}),
                                R"({"coins":50,"gems":0,"status":{"freeAvailable":false,)"
                                R"("freeAvailableAt":1767225600,"victoryWins":0,"victoryTarget":0,)"
                                R"("victoryReady":false,"tournamentChests":0,"seasonChests":0},)"
                                R"("wallet":null})"}),
    [](const testing::TestParamInfo<WrittenBody>& info) { return info.param.name; });

// Sets many fields to values other than their defaults, so that one lost on the way shows up. One
// seat has equipped set and the other has none, which covers both states of the optional record.
MatchSnapshot TwoSeatMatch() {
    MatchSnapshot match;
    match.v = 1;
    match.mode = "one_vs_one";
    match.expectedPlayers = 2;
    match.players = {
        PlayerSnapshot{"u-red", "Red", 0, 0, true, false, false, 1, 0,
                       EquippedSnapshot{.frame = "gold"}},
        PlayerSnapshot{"u-yellow", "Yellow", 2, 1, false, true, false, 0, 2, std::nullopt}};
    // Gives eight pawns grouped by color: entries 0 to 3 have color 0 and entries 4 to 7 color 2.
    // The first pawn of a color has progress 57 and the other three -1, so entry 4 is 57 and entry
    // 5 is -1.
    for (int color : {0, 2}) {
        for (int index = 0; index < 4; ++index) {
            match.pawns.push_back(PawnSnapshot{color, index, index == 0 ? 57 : -1});
        }
    }
    match.started = true;
    match.turnColor = 2;
    match.turnNumber = 17;
    match.pendingRoll = 6;
    match.turnTicksRemaining = 75;
    match.ruleset = "classic";
    return match;
}

TEST(RecordRoundTripTest, MatchSnapshotReadsBackAsWritten) {
    const MatchSnapshot match = TwoSeatMatch();
    const std::string body = ToBody(match);

    const auto read = ParseBody<MatchSnapshot>(body);

    // Equal text alone is not enough: a field that both the writer and the reader skipped would
    // also match. The checks that follow therefore look at values in the parsed record itself.
    EXPECT_EQ(ToBody(read), body);
    // ASSERT stops the test on a wrong size, since the indexing below would otherwise run past the
    // end.
    ASSERT_EQ(read.players.size(), 2u);
    ASSERT_TRUE(read.players[0].equipped.has_value());
    EXPECT_EQ(read.players[0].equipped->frame, "gold");
    EXPECT_FALSE(read.players[1].equipped.has_value());
    ASSERT_EQ(read.pawns.size(), 8u);
    EXPECT_EQ(read.pawns[4].color, 2);
    EXPECT_EQ(read.pawns[4].progress, 57);
    EXPECT_EQ(read.pawns[5].progress, -1);
    EXPECT_EQ(read.turnTicksRemaining, 75);
}

TEST(RecordRoundTripTest, ToJsonKeepsDeclaredKeyOrder) {
    std::vector<std::string> keys;
    // Kept in a named variable because items() refers to the value it walks; a temporary would be
    // destroyed before the loop ran.
    const auto json = ToJson(TwoSeatMatch());
    for (const auto& [key, value] : json.items()) keys.push_back(key);

    // Here v comes first, whereas alphabetical order would start with cardCommitment, so a JSON
    // type that sorts its keys fails this test.
    EXPECT_EQ(keys, (std::vector<std::string>{"v", "mode", "expectedPlayers", "players", "pawns",
                                              "started", "gameOver", "winnerColor", "winnerTeam",
                                              "turnColor", "turnNumber", "pendingRoll",
                                              "turnTicksRemaining", "ruleset", "cardCommitment",
                                              "clientSeeds", "cardsDrawn", "spectators"}));
}

// An empty string is not valid JSON, so an operation without fields still needs an object as its
// body.
TEST(RecordRoundTripTest, OperationWithoutRequestSendsEmptyObject) {
    EXPECT_EQ(kEmptyBody, "{}");
}

}  // namespace
}  // namespace velmora::networking
