/*
 * Checks how ParseBody turns JSON text into protocol records, through two table-driven suites. The
 * reading suite parses a body, writes the record back with ToBody and compares the text, so
 * defaults filled in by the reader become visible. The rejection suite feeds bodies that do not
 * fit and looks for the expected text in the RecordFormatError. The tables hold closures rather
 * than results, so parsing runs inside the test body and an exception is charged to the case that
 * caused it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "protocol/chat_records.hpp"
#include "protocol/economy_snapshots.hpp"
#include "protocol/event_records.hpp"
#include "protocol/home_records.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"
#include "protocol/profile_records.hpp"
#include "protocol/push_records.hpp"
#include "protocol/season_records.hpp"
#include "protocol/store_records.hpp"
#include "protocol/tournament_records.hpp"

namespace velmora::networking {
namespace {

// A body read into a record and written back, against the expected canonical body.
struct ReadCase {
    // Doubles as the generated test name, so it must be unique within its instantiation and hold
    // only letters, digits and underscores, as googletest requires.
    std::string name;
    std::function<std::string()> readAndWrite;
    // Compared as text, so key order, spacing and number format count: 57 and 57.0 would differ.
    std::string expected;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase; without it a case would be printed as raw bytes.
void PrintTo(const ReadCase& read, std::ostream* out) {
    *out << read.name;
}

// T cannot be deduced from a string argument, so the caller names the record type explicitly.
template <class T>
std::function<std::string()> Reread(std::string body) {
    // The body is captured by value because the closure outlives this call. Writing the record
    // back gives a plain string whatever T is, so different records can share one table.
    return [body] { return ToBody(ParseBody<T>(body)); };
}

class RecordReadingTest : public testing::TestWithParam<ReadCase> {};

// An error thrown by ParseBody is not caught here, so it fails the row as an unexpected exception.
TEST_P(RecordReadingTest, ReadsNamedFieldsAndDefaultsTheRest) {
    EXPECT_EQ(GetParam().readAndWrite(), GetParam().expected);
}

// Shared by the empty object case and the null capture case, which must give the same record.
constexpr const char* kDefaultMove =
    R"({"v":0,"color":0,"pawnIndex":0,"from":0,"to":0,"roll":0,)"
    R"("capture":null,"finish":false,"automatic":false,"cardNumber":0})";

// Null and absent are treated alike, but the result depends on the field: a scalar keeps its
// declared default (a null kind gives "text"), an array becomes [] and a nested record stays null.
// A nested object that is present is filled in, so {"pawnIndex":3} gains color 0. Names match by
// exact case: with "index":2 and "Index":3 the result is 2. A number without a fraction fits an
// int however it is written, so 57.0 gives 57 and -0.0 gives 0.
INSTANTIATE_TEST_SUITE_P(
    MatchRecords, RecordReadingTest,
    testing::Values(
        ReadCase{"EmptyObjectGivesDefaults", Reread<MoveAppliedMessage>("{}"), kDefaultMove},
        ReadCase{"AbsentNestedRecord", Reread<MoveAppliedMessage>(R"({"to":9})"),
                 R"({"v":0,"color":0,"pawnIndex":0,"from":0,"to":9,"roll":0,)"
                 R"("capture":null,"finish":false,"automatic":false,"cardNumber":0})"},
        ReadCase{"NullNestedRecord", Reread<MoveAppliedMessage>(R"({"capture":null})"),
                 kDefaultMove},
        ReadCase{
            "NestedRecordWithAbsentFields",
            Reread<MoveAppliedMessage>(R"({"capture":{"pawnIndex":3}})"),
            R"({"v":0,"color":0,"pawnIndex":0,"from":0,"to":0,"roll":0,)"
            R"("capture":{"color":0,"pawnIndex":3},"finish":false,"automatic":false,"cardNumber":0})"},
        ReadCase{"NullScalarsKeepDefaults",
                 Reread<ChatSendRequest>(R"({"kind":null,"value":null,"teamOnly":null})"),
                 R"({"kind":"text","value":"","teamOnly":false})"},
        ReadCase{"NullStringsOfEquipped",
                 Reread<EquippedSnapshot>(R"({"frame":null,"card":"c1","winEffect":null})"),
                 R"({"frame":"","card":"c1","pawn":"","board":"","winEffect":""})"},
        ReadCase{"AbsentArrayIsEmpty", Reread<CardResultMessage>(R"({"value":4})"),
                 R"({"v":0,"color":0,"value":4,"legalPawns":[],"singleChoice":false,)"
                 R"("automatic":false,"forfeited":false,"cardNumber":0})"},
        ReadCase{"NullArrayIsEmpty", Reread<CardResultMessage>(R"({"legalPawns":null})"),
                 R"({"v":0,"color":0,"value":0,"legalPawns":[],"singleChoice":false,)"
                 R"("automatic":false,"forfeited":false,"cardNumber":0})"},
        ReadCase{"UnknownFieldsAreIgnored",
                 Reread<PawnSnapshot>(R"({"extra":{"deep":[1,2]},"index":2,"Index":3,"x":null})"),
                 R"({"color":0,"index":2,"progress":0})"},
        ReadCase{"KeysInAnyOrder", Reread<PawnSnapshot>(R"({"progress":-1,"index":3,"color":1})"),
                 R"({"color":1,"index":3,"progress":-1})"},
        ReadCase{"IntegralFloatForInt", Reread<PawnSnapshot>(R"({"progress":57.0,"index":-0.0})"),
                 R"({"color":0,"index":0,"progress":57})"},
        ReadCase{"IntLimits", Reread<PawnSnapshot>(R"({"color":2147483647,"index":-2147483648})"),
                 R"({"color":2147483647,"index":-2147483648,"progress":0})"},
        ReadCase{"NullSeatCosmetics",
                 Reread<MatchSnapshot>(R"({"players":[{"userId":"u","equipped":null}],)"
                                       R"("pawns":null,"mode":"four_player"})"),
                 R"({"v":0,"mode":"four_player","expectedPlayers":0,"players":[{"userId":"u",)"
                 R"("username":"","color":0,"team":0,"connected":false,"botControlled":false,)"
                 R"("surrendered":false,"captures":0,"finishedPawns":0,"equipped":null,)"
                 R"("displayName":""}],)"
                 R"("pawns":[],"started":false,"gameOver":false,"winnerColor":0,"winnerTeam":0,)"
                 R"("turnColor":0,"turnNumber":0,"pendingRoll":0,"turnTicksRemaining":0,)"
                 R"("ruleset":"","cardCommitment":"","clientSeeds":[],"cardsDrawn":0,)"
                 R"("spectators":0})"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// The same rules hold one level deeper: null catalog items become [], a null inventory stays null
// and a wallet with only coins gains gems 0. The long limits must survive digit for digit, which a
// detour through double would not allow. IntegerForFloat builds its expected text with ToBody, so
// it checks that 50 reads as 50.0f and not how the record is laid out. PushStatusResponse accepts
// even "not json" and comes back as {}.
INSTANTIATE_TEST_SUITE_P(
    RpcRecords, RecordReadingTest,
    testing::Values(
        ReadCase{"NullCurrency",
                 Reread<StoreItemSnapshot>(R"({"id":"c1","currency":null,"price":250})"),
                 R"({"id":"c1","type":"","title":"","price":250,"currency":"","contentLabel":"",)"
                 R"("assetKey":"","remote":false,"active":false,"featured":false})"},
        ReadCase{"NullNestedRecordsOfStore",
                 Reread<StoreResponse>(R"({"catalog":{"items":null},"inventory":null,)"
                                       R"("wallet":{"coins":5},"receiptId":"r"})"),
                 R"({"catalog":{"version":0,"items":[]},"inventory":null,"equipped":null,)"
                 R"("wallet":{"coins":5,"gems":0},"alreadyOwned":false,"purchasedItemId":"",)"
                 R"("equippedItemId":"","receiptId":"r"})"},
        ReadCase{"AbsentPartsOfHome", Reread<PlayerHomeResponse>(R"({"dailyMissions":{}})"),
                 R"({"profile":null,"wallet":null,"dailyMissions":{"day":"","missions":[]}})"},
        ReadCase{
            "LongLimits",
            Reread<WalletSnapshot>(R"({"coins":9223372036854775807,"gems":-9223372036854775808})"),
            R"({"coins":9223372036854775807,"gems":-9223372036854775808})"},
        ReadCase{"IntegerForFloat", Reread<ProfileResponse>(R"({"winRate":50})"),
                 ToBody(ProfileResponse{.winRate = 50.0f})},
        ReadCase{"EmptyRecordTakesAnyObject",
                 Reread<PushStatusResponse>(R"({"registered":true,"tokens":[1]})"), "{}"},
        ReadCase{"EmptyRecordTakesAnyPayload", Reread<PushStatusResponse>("not json"), "{}"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// The output follows the record and not the input: in EventMultipliers the id moves behind the
// multipliers, the unknown kind is dropped and the integer 2 comes back as 2.0 because the field
// is floating-point. A negative endsAt passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    ProgressionRecords, RecordReadingTest,
    testing::Values(
        ReadCase{"NoEvents", Reread<EventsStatusResponse>(R"({"events":[]})"),
                 R"({"events":[],"next":null})"},
        ReadCase{"EventMultipliers",
                 Reread<EventsStatusResponse>(
                     R"({"events":[{"title":"Gold rush","endsAt":-1,"coinMultiplier":1.5,)"
                     R"("xpMultiplier":2,"id":"e1","kind":"gold"}]})"),
                 R"({"events":[{"title":"Gold rush","endsAt":-1,"coinMultiplier":1.5,)"
                 R"("xpMultiplier":2.0,"contentLabel":"","remote":false,"id":"e1","startsAt":0}],)"
                 R"("next":null})"},
        ReadCase{"NullClaimedTiers",
                 Reread<SeasonProgressSnapshot>(R"({"tier":3,"claimedFree":[1,2],)"
                                                R"("claimedPremium":null})"),
                 R"({"seasonId":"","xp":0,"tier":3,"premium":false,"claimedFree":[1,2],)"
                 R"("claimedPremium":[]})"},
        ReadCase{"NoTournament",
                 Reread<TournamentStatusResponse>(R"({"userId":"u","tournament":null,)"
                                                  R"("canRegister":true})"),
                 R"({"userId":"u","config":null,"tournament":null,"registered":false,)"
                 R"("canRegister":true,"myMatchId":"","myGameId":"","wallet":null})"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A body that does not fit its record, and the message of the error it raises.
struct RejectCase {
    std::string name;
    std::function<void()> read;
    // Matched as a substring, so text around it may vary, but the path and reason must appear
    // exactly as written.
    std::string message;
};

void PrintTo(const RejectCase& reject, std::ostream* out) {
    *out << reject.name;
}

// Counterpart of Reread for bodies that must fail. Thrown while the table is being built, the
// error would escape before a test could catch it.
template <class T>
std::function<void()> Read(std::string body) {
    return [body] { ParseBody<T>(body); };
}

class RecordRejectionTest : public testing::TestWithParam<RejectCase> {};

TEST_P(RecordRejectionTest, NamesTheFieldInTheError) {
    try {
        GetParam().read();
        // Reached only when the body was accepted. Without this line a read that quietly fills in
        // defaults would pass.
        FAIL() << "read without error";
    } catch (const RecordFormatError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr(GetParam().message));
    }
}

// Field errors name the outermost record and then the path, with array indexes counted from 0, as
// in players[1].equipped.frame. Null is accepted for an array field but not for an int element, so
// [1,null] fails at legalPawns[1]. 2147483648 and -2147483649 lie one step outside the 32-bit
// range. Errors in the whole body carry no field: valid JSON that is not an object names the type
// it got, while empty or truncated input, or 1e400, which is too large for a double, counts as
// invalid JSON.
INSTANTIATE_TEST_SUITE_P(
    MatchRecords, RecordRejectionTest,
    testing::Values(
        RejectCase{"StringForInt", Read<PawnSnapshot>(R"({"color":"red"})"),
                   R"(PawnSnapshot field "color": expected int, got string)"},
        RejectCase{"BoolForInt", Read<PawnSnapshot>(R"({"index":true})"),
                   R"(PawnSnapshot field "index": expected int, got boolean)"},
        RejectCase{"FractionForInt", Read<PawnSnapshot>(R"({"progress":3.5})"),
                   R"(PawnSnapshot field "progress": expected int, got number 3.5)"},
        RejectCase{"IntAboveRange", Read<PawnSnapshot>(R"({"progress":2147483648})"),
                   R"(PawnSnapshot field "progress": expected int, got number 2147483648)"},
        RejectCase{"IntBelowRange", Read<PawnSnapshot>(R"({"progress":-2147483649})"),
                   R"(PawnSnapshot field "progress": expected int, got number -2147483649)"},
        RejectCase{"HugeFloatForInt", Read<PawnSnapshot>(R"({"progress":1e300})"),
                   R"(PawnSnapshot field "progress": expected int, got number 1e+300)"},
        RejectCase{"NumberForBool", Read<TurnChangedMessage>(R"({"extra":1})"),
                   R"(TurnChangedMessage field "extra": expected bool, got number 1)"},
        RejectCase{"NumberForString", Read<MatchErrorMessage>(R"({"code":404})"),
                   R"(MatchErrorMessage field "code": expected string, got number 404)"},
        RejectCase{"ScalarForNestedRecord", Read<MoveAppliedMessage>(R"({"capture":5})"),
                   R"(MoveAppliedMessage field "capture": expected object, got number 5)"},
        RejectCase{"ObjectForArray", Read<CardResultMessage>(R"({"legalPawns":{}})"),
                   R"(CardResultMessage field "legalPawns": expected array, got object)"},
        RejectCase{"NullArrayElement", Read<CardResultMessage>(R"({"legalPawns":[1,null]})"),
                   R"(CardResultMessage field "legalPawns[1]": expected int, got null)"},
        RejectCase{"DeepField", Read<MatchSnapshot>(R"({"players":[{},{"equipped":{"frame":7}}]})"),
                   R"(MatchSnapshot field "players[1].equipped.frame": expected string, )"
                   R"(got number 7)"},
        RejectCase{"ArrayBody", Read<ChatMessage>("[1,2]"),
                   "ChatMessage: expected object, got array"},
        RejectCase{"NullBody", Read<ChatMessage>("null"), "ChatMessage: expected object, got null"},
        RejectCase{"EmptyBody", Read<ChatMessage>(""), "ChatMessage: the body is not valid JSON"},
        RejectCase{"TruncatedBody", Read<ChatMessage>(R"({"seq":1,)"),
                   "ChatMessage: the body is not valid JSON"},
        RejectCase{"NumberOverflow", Read<ChatMessage>(R"({"seq":1e400})"),
                   "ChatMessage: the body is not valid JSON"}),
    [](const testing::TestParamInfo<RejectCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    RpcRecords, RecordRejectionTest,
    testing::Values(
        RejectCase{
            "LongAboveRange", Read<WalletSnapshot>(R"({"coins":9223372036854775808})"),
            R"(WalletSnapshot field "coins": expected long, got number 9223372036854775808)"},
        RejectCase{"FloatBeyondLong", Read<WalletSnapshot>(R"({"gems":-9.3e18})"),
                   R"(WalletSnapshot field "gems": expected long, got number -9.3e+18)"},
        RejectCase{"FloatBeyondFloat", Read<ProfileResponse>(R"({"winRate":1e39})"),
                   R"(ProfileResponse field "winRate": expected float, got number 1e+39)"},
        RejectCase{"StringForFloat", Read<ProfileResponse>(R"({"winRate":"50%"})"),
                   R"(ProfileResponse field "winRate": expected float, got string)"},
        RejectCase{"NestedWallet", Read<ProfileResponse>(R"({"wallet":{"gems":"many"}})"),
                   R"(ProfileResponse field "wallet.gems": expected long, got string)"},
        RejectCase{"StringArrayElement", Read<InventorySnapshot>(R"({"pawns":["p1",2]})"),
                   R"(InventorySnapshot field "pawns[1]": expected string, got number 2)"},
        RejectCase{"DeepStoreItem",
                   Read<StoreResponse>(R"({"catalog":{"items":[{"price":1},{"price":"free"}]}})"),
                   R"(StoreResponse field "catalog.items[1].price": expected int, got string)"}),
    [](const testing::TestParamInfo<RejectCase>& info) { return info.param.name; });

// Digits inside a string are not converted, so "3" and "1" fail where 3 and 1 would pass. A single
// event given as an object is refused too, not wrapped into an array of one.
INSTANTIATE_TEST_SUITE_P(
    ProgressionRecords, RecordRejectionTest,
    testing::Values(
        RejectCase{"StringTier",
                   Read<SeasonStatusResponse>(R"({"progress":{"claimedPremium":["3"]}})"),
                   R"(SeasonStatusResponse field "progress.claimedPremium[0]": expected int, )"
                   R"(got string)"},
        RejectCase{"EventsAsObject", Read<EventsStatusResponse>(R"({"events":{"title":"x"}})"),
                   R"(EventsStatusResponse field "events": expected array, got object)"},
        RejectCase{"BracketGame",
                   Read<TournamentStatusResponse>(R"({"tournament":{"games":[{"round":"1"}]}})"),
                   R"(TournamentStatusResponse field "tournament.games[0].round": expected int, )"
                   R"(got string)"}),
    [](const testing::TestParamInfo<RejectCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmora::networking
