/*
 * Pins the oracle's text protocol by exact comparison: a JSON request line goes into
 * AnswerOracleLine, and the returned line must match the expected string byte for byte, so key
 * order, spacing and error wording all count. Small builders assemble states and moves, letting a
 * query and its expected answer share the same text. Two tables of cases feed one parameterized
 * test. The stream tests at the end cover what such a table cannot: how RunOracle splits its
 * input, carries on after a bad line and refuses an overlong one, and how long parser messages are
 * shortened.
 */
#include "tools/velmora-sim/oracle.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace velmora::sim {
namespace {

// One request with its full expected answer. The name becomes the last part of the GoogleTest
// name, so it must be unique within its table and use only letters, digits and underscores.
struct OracleCase {
    const char* name;
    std::string query;
    std::string answer;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// OracleCase. Without it, a failing case would be shown as a dump of the struct's raw bytes.
void PrintTo(const OracleCase& c, std::ostream* os) {
    *os << c.name;
}

// A Red pawn and a Yellow pawn in a Red-against-Yellow match; progress filled in.
std::string TwoPawns(int red, int yellow) {
    // Progress -1 stands for a pawn still in the yard. The other state fields are left out on
    // purpose of size, so these queries also depend on absent fields taking default values.
    return R"({"Players":[{"Color":0},{"Color":2}],"Pawns":[{"Color":0,"Index":0,"Progress":)" +
           std::to_string(red) + R"(},{"Color":2,"Index":0,"Progress":)" + std::to_string(yellow) +
           "}]}";
}

// Writes a move of Red's pawn 0 with its keys in the order the oracle prints them; swapping two
// keys here would break the exact comparison. When nothing is captured, callers pass colour 0 and
// index -1, so CapturedColor 0 means Red only if Captures is true. A move that finishes passes
// cell -1, as it ends on no global cell.
std::string Move(int from, int to, bool captures, int capturedColor, int capturedIndex,
                 bool finishes, bool enters, int cell) {
    // std::to_string would turn a bool into 1 or 0, while the answers hold the JSON words true and
    // false.
    auto flag = [](bool b) { return b ? "true" : "false"; };
    return R"({"Color":0,"PawnIndex":0,"FromProgress":)" + std::to_string(from) +
           R"(,"ToProgress":)" + std::to_string(to) + R"(,"Captures":)" + flag(captures) +
           R"(,"CapturedColor":)" + std::to_string(capturedColor) + R"(,"CapturedPawnIndex":)" +
           std::to_string(capturedIndex) + R"(,"Finishes":)" + flag(finishes) +
           R"(,"EntersBoard":)" + flag(enters) + R"(,"DestinationGlobalCell":)" +
           std::to_string(cell) + "}";
}

// Namespace-scope strings in one source file are constructed in order of definition, so this one
// and kCapture must stay above kAnswers, which joins them into its rows at start-up.
const std::string kEntry = Move(-1, 0, false, 0, -1, false, true, 0);
// Red 2 -> 6 lands on Yellow's pawn at progress 32 (global cell 6).
const std::string kCapture = Move(2, 6, true, 2, 0, false, false, 6);

// The complete state as an apply answer prints it, with every key present and in output order.
// MatchId "m" and TurnNumber 9 repeat what the queries using this helper send, so a match shows
// that applying a move leaves both alone. WinnerColor is 0 both for a Red win and for a game still
// running; GameOver tells the two apart.
std::string State(const std::string& players, const std::string& pawns, bool gameOver = false,
                  int winner = 0) {
    return R"({"MatchId":"m","ProtocolVersion":1,"Mode":0,"TurnColor":0,"TurnNumber":9,)"
           R"("ConsecutiveSixes":0,"HasPendingCard":false,"PendingCard":0,"GameOver":)" +
           std::string(gameOver ? "true" : "false") + R"(,"WinnerColor":)" +
           std::to_string(winner) + R"(,"Players":)" + players + R"(,"Pawns":)" + pawns + "}";
}

// The queries give a seat little more than its colour, so the empty UserId and the true Connected
// expected here are defaults filled in while reading.
std::string RedSeat(int captures, int finished) {
    return R"({"UserId":"","Color":0,"Team":0,"Connected":true,"Surrendered":false,"Captures":)" +
           std::to_string(captures) + R"(,"FinishedPawns":)" + std::to_string(finished) + "}";
}

// Rows are grouped by op: legal, apply, next, choose. With FinishProgress 2147483647, a pawn at
// 2147483646 and a roll of 6 would overflow a plain int sum, so no move is listed; a roll of 1
// lands exactly on the finish. In the winning row 51 + 6 = 57 and FinishedPawns goes from 3 to 4,
// which ends the match and gives no extra turn despite the six. The stale row has the pawn at 3
// while its move starts from 2. A Captures count already at 2147483647 makes the capture an error.
const OracleCase kAnswers[] = {
    {"EntryWithSix", R"({"op":"legal","state":)" + TwoPawns(-1, -1) + R"(,"color":0,"roll":6})",
     R"({"moves":[)" + kEntry + "]}"},
    {"NoEntryWithoutSix",
     R"({"op":"legal","state":)" + TwoPawns(-1, -1) + R"(,"color":0,"roll":3})", R"({"moves":[]})"},
    {"AbsentRulesFieldsKeepClassicValues",
     R"({"op":"legal","state":)" + TwoPawns(-1, -1) +
         R"(,"rules":{"EntryRoll":3},"color":0,"roll":3})",
     R"({"moves":[)" + kEntry + "]}"},
    {"NullRulesAreClassic",
     R"({"op":"legal","state":)" + TwoPawns(-1, -1) + R"(,"rules":null,"color":0,"roll":6})",
     R"({"moves":[)" + kEntry + "]}"},
    {"CaptureOnUnsafeCell",
     R"({"op":"legal","state":)" + TwoPawns(2, 32) + R"(,"color":0,"roll":4})",
     R"({"moves":[)" + kCapture + "]}"},
    {"CardOutsideOneToSix",
     R"({"op":"legal","state":)" + TwoPawns(2, 32) + R"(,"color":0,"roll":7})", R"({"moves":[]})"},
    {"NegativePawnsPerPlayerListsNothing",
     R"({"op":"legal","state":)" + TwoPawns(2, 32) +
         R"(,"rules":{"PawnsPerPlayer":-1},"color":0,"roll":4})",
     R"({"moves":[]})"},
    {"ProgressNearIntMaxDoesNotOverflow",
     R"({"op":"legal","state":)" + TwoPawns(2147483646, -1) +
         R"(,"rules":{"FinishProgress":2147483647},"color":0,"roll":6})",
     R"({"moves":[]})"},
    {"FinishAtLargestFinishProgress",
     R"({"op":"legal","state":)" + TwoPawns(2147483646, -1) +
         R"(,"rules":{"FinishProgress":2147483647},"color":0,"roll":1})",
     R"({"moves":[)" + Move(2147483646, 2147483647, false, 0, -1, true, false, -1) + "]}"},

    {"ApplyEntryClearsPendingCard",
     R"({"op":"apply","state":{"HasPendingCard":true,"PendingCard":6,"Pawns":[{"Progress":-1}]},"move":)" +
         kEntry + R"(,"roll":6})",
     R"({"resolution":{"ExtraTurn":true,"MatchEnded":false,"Winner":0},"state":{"MatchId":"",)"
     R"("ProtocolVersion":1,"Mode":0,"TurnColor":0,"TurnNumber":0,"ConsecutiveSixes":0,)"
     R"("HasPendingCard":false,"PendingCard":0,"GameOver":false,"WinnerColor":0,"Players":[],)"
     R"("Pawns":[{"Color":0,"Index":0,"Progress":0}]}})"},
    {"ApplyCaptureSendsPawnHomeAndCounts",
     R"({"op":"apply","state":{"MatchId":"m","TurnNumber":9,"Players":[{"Color":0}],"Pawns":[)"
     R"({"Color":0,"Index":0,"Progress":2},{"Color":2,"Index":0,"Progress":32}]},"move":)" +
         kCapture + R"(,"roll":4})",
     R"({"resolution":{"ExtraTurn":true,"MatchEnded":false,"Winner":0},"state":)" +
         State("[" + RedSeat(1, 0) + "]",
               R"([{"Color":0,"Index":0,"Progress":6},{"Color":2,"Index":0,"Progress":-1}])") +
         "}"},
    {"ApplyLastPawnHomeWins",
     R"({"op":"apply","state":{"MatchId":"m","TurnNumber":9,"Players":[{"Color":0,"FinishedPawns":3}],)"
     R"("Pawns":[{"Color":0,"Index":0,"Progress":51}]},"move":)" +
         Move(51, 57, false, 0, -1, true, false, -1) + R"(,"roll":6})",
     R"({"resolution":{"ExtraTurn":false,"MatchEnded":true,"Winner":0},"state":)" +
         State("[" + RedSeat(0, 4) + "]", R"([{"Color":0,"Index":0,"Progress":57}])", true, 0) +
         "}"},
    {"ApplyStaleMove",
     R"({"op":"apply","state":)" + TwoPawns(3, -1) + R"(,"move":)" + kCapture + R"(,"roll":4})",
     R"({"error":"Stale move."})"},
    {"ApplyUnknownPawn", R"({"op":"apply","state":{"Pawns":[]},"move":)" + kEntry + R"(,"roll":6})",
     R"({"error":"Pawn not found."})"},
    {"ApplyRefusesCounterOverflow",
     R"({"op":"apply","state":{"Players":[{"Captures":2147483647}],"Pawns":[)"
     R"({"Color":0,"Index":0,"Progress":2},{"Color":2,"Index":0,"Progress":32}]},"move":)" +
         kCapture + R"(,"roll":4})",
     R"({"error":"The mover's Captures or FinishedPawns is too large to grow."})"},

    {"NextAlternatesTwoSeats", R"({"op":"next","state":)" + TwoPawns(-1, -1) + R"(,"color":0})",
     R"({"color":2})"},
    {"NextSkipsSurrendered",
     R"({"op":"next","state":{"Players":[{"Color":0},{"Color":2,"Surrendered":true}]},"color":0})",
     R"({"color":0})"},
    {"NextWithoutSeatsKeepsCurrent", R"({"op":"next","state":{},"color":1})", R"({"color":1})"},

    {"ChooseOnlyMove",
     R"({"op":"choose","state":)" + TwoPawns(-1, -1) +
         R"(,"color":0,"roll":6,"difficulty":0,"seed":-5})",
     R"({"move":)" + kEntry + "}"},
    {"ChooseNothing",
     R"({"op":"choose","state":)" + TwoPawns(-1, -1) +
         R"(,"color":0,"roll":2,"difficulty":3,"seed":1})",
     R"({"move":null})"},
    {"ExpertTakesTheCapture",
     R"({"op":"choose","state":{"Players":[{"Color":0},{"Color":2}],"Pawns":[)"
     R"({"Color":0,"Index":0,"Progress":2},{"Color":0,"Index":1,"Progress":10},)"
     R"({"Color":2,"Index":0,"Progress":32}]},"color":0,"roll":4,"difficulty":3,"seed":7})",
     R"({"move":)" + kCapture + "}"},
    {"MasterTakesTheCapture",
     R"({"op":"choose","state":{"Players":[{"Color":0},{"Color":2}],"Pawns":[)"
     R"({"Color":0,"Index":0,"Progress":2},{"Color":0,"Index":1,"Progress":10},)"
     R"({"Color":2,"Index":0,"Progress":32}]},"color":0,"roll":4,"difficulty":4,"seed":7})",
     R"({"move":)" + kCapture + "}"},
};

// Each row expects one exact message. Field paths start at the request's root and count from zero,
// so state.Pawns[1].Progress is the second pawn, and the empty first pawn passes on defaults. The
// roll 99999999999 fits 64 bits but not 32, while 18446744073709551615 is the largest unsigned
// 64-bit value and would turn into -1 if it were converted to signed before the range check. The
// parse error texts include the JSON library's own wording, so moving to another release of it can
// change those rows.
const OracleCase kErrors[] = {
    {"EmptyLine", "", R"({"error":"Empty line: expected one JSON object."})"},
    {"BlankLine", " \t\r", R"({"error":"Empty line: expected one JSON object."})"},
    {"NotJson", "hello",
     R"({"error":"Not valid JSON: parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: 'h'"})"},
    {"NumberTooLargeForJson", R"({"op":"next","state":{},"color":1e400})",
     R"({"error":"Not valid JSON: number overflow parsing '1e400'"})"},
    {"NotAnObject", "[1,2]", R"({"error":"Expected a JSON object."})"},
    {"MissingOp", "{}", R"({"error":"Missing field \"op\"."})"},
    {"OpNotString", R"({"op":5})", R"({"error":"Field \"op\" must be a string."})"},
    {"UnknownOp", R"({"op":"dance"})",
     R"({"error":"Unknown op \"dance\": expected legal, apply, next or choose."})"},
    {"MissingState", R"({"op":"legal","color":0,"roll":1})",
     R"({"error":"Missing field \"state\"."})"},
    {"MissingRoll", R"({"op":"legal","state":{},"color":0})",
     R"({"error":"Missing field \"roll\"."})"},
    {"MissingMove", R"({"op":"apply","state":{},"roll":1})",
     R"({"error":"Missing field \"move\"."})"},
    {"MissingSeed", R"({"op":"choose","state":{},"color":0,"roll":1,"difficulty":1})",
     R"({"error":"Missing field \"seed\"."})"},
    {"StateNotObject", R"({"op":"legal","state":[],"color":0,"roll":1})",
     R"({"error":"Field \"state\" must be an object."})"},
    {"ColourTooLarge", R"({"op":"next","state":{},"color":4})",
     R"({"error":"Field \"color\" must be a colour number from 0 to 3."})"},
    {"ColourNegative", R"({"op":"next","state":{},"color":-1})",
     R"({"error":"Field \"color\" must be a colour number from 0 to 3."})"},
    {"RollNotInteger", R"({"op":"legal","state":{},"color":0,"roll":1.5})",
     R"({"error":"Field \"roll\" must be an integer."})"},
    {"RollAsString", R"({"op":"legal","state":{},"color":0,"roll":"6"})",
     R"({"error":"Field \"roll\" must be an integer."})"},
    {"RollBeyond32Bits", R"({"op":"legal","state":{},"color":0,"roll":99999999999})",
     R"({"error":"Field \"roll\" must be a 32-bit integer."})"},
    {"RollLargestUnsigned", R"({"op":"legal","state":{},"color":0,"roll":18446744073709551615})",
     R"({"error":"Field \"roll\" must be a 32-bit integer."})"},
    {"NestedFieldWrongType",
     R"({"op":"legal","state":{"Pawns":[{},{"Progress":true}]},"color":0,"roll":1})",
     R"({"error":"Field \"state.Pawns[1].Progress\" must be an integer."})"},
    {"PawnColourOutOfRange", R"({"op":"legal","state":{"Pawns":[{"Color":9}]},"color":0,"roll":1})",
     R"({"error":"Field \"state.Pawns[0].Color\" must be a colour number from 0 to 3."})"},
    {"ListNotArray", R"({"op":"next","state":{"Players":{}},"color":0})",
     R"({"error":"Field \"state.Players\" must be an array."})"},
    {"ModeOutOfRange", R"({"op":"next","state":{"Mode":6},"color":0})",
     R"({"error":"Field \"state.Mode\" must be a match mode number from 0 to 5."})"},
    {"MatchIdNotString", R"({"op":"next","state":{"MatchId":5},"color":0})",
     R"({"error":"Field \"state.MatchId\" must be a string."})"},
    {"RulesNotObject", R"({"op":"legal","state":{},"rules":3,"color":0,"roll":1})",
     R"({"error":"Field \"rules\" must be an object."})"},
    {"RulesFlagNotBool",
     R"({"op":"legal","state":{},"rules":{"SafeCellsEnabled":1},"color":0,"roll":1})",
     R"({"error":"Field \"rules.SafeCellsEnabled\" must be true or false."})"},
    {"TooManyPawnsPerPlayer",
     R"({"op":"legal","state":{},"rules":{"PawnsPerPlayer":2147483647},"color":0,"roll":1})",
     R"({"error":"Field \"rules.PawnsPerPlayer\" must be at most 64."})"},
    {"DifficultyOutOfRange",
     R"({"op":"choose","state":{},"color":0,"roll":1,"difficulty":5,"seed":1})",
     R"({"error":"Field \"difficulty\" must be a difficulty number from 0 to 4."})"},
    {"MoveColourOutOfRange", R"({"op":"apply","state":{},"move":{"CapturedColor":7},"roll":1})",
     R"({"error":"Field \"move.CapturedColor\" must be a colour number from 0 to 3."})"},
};

// Holds no state, since a case needs nothing beyond its parameter; the class exists to let both
// tables run through the same test body.
class OracleAnswerTest : public ::testing::TestWithParam<OracleCase> {};

// Compares strings rather than parsed JSON, so an answer with equal content but other key order or
// spacing fails too.
TEST_P(OracleAnswerTest, AnswersExactly) {
    EXPECT_EQ(AnswerOracleLine(GetParam().query), GetParam().answer);
}

// The generator replaces GoogleTest's numeric suffix with the case name, giving for example
// Queries/OracleAnswerTest.AnswersExactly/EntryWithSix, which can be used in a filter.
INSTANTIATE_TEST_SUITE_P(Queries, OracleAnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });
// A second instantiation of the same suite needs its own prefix; with it, a name may appear in
// both tables without a clash.
INSTANTIATE_TEST_SUITE_P(Errors, OracleAnswerTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// Sends six lines through one stream and expects six answers in the same order, with good queries
// placed after bad ones to show that an error does not end the loop.
TEST(OracleStreamTest, OneAnswerPerLineAndGoesOnAfterErrors) {
    // Ten bytes over the limit. The whole line must be consumed for its single error; if the
    // excess were left in the stream, it would come back as a further line and shift the later
    // answers.
    const std::string tooLong(kMaxOracleLineBytes + 10, 'x');
    // The first good query ends in CR LF, so a carriage return may reach the parser, where JSON
    // counts it as whitespace. The last query has no line ending at all and must still be
    // answered.
    std::istringstream in(
        "\n"
        "garbage\n" +
        tooLong + "\n" + R"({"op":"next","state":{},"color":2})" + "\r\n" + R"({"op":"dance"})" +
        "\n" + R"({"op":"next","state":{},"color":3})");
    std::ostringstream out;
    RunOracle(in, out);

    std::istringstream answers(out.str());
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(answers, line)) lines.push_back(line);
    // Has to be an ASSERT: with fewer lines, the indexed reads below would run past the end of the
    // vector.
    ASSERT_EQ(lines.size(), 6u);
    // Comparing with AnswerOracleLine ties the stream to the single-line function, so the wording
    // for an empty line stays pinned in one place, kErrors.
    EXPECT_EQ(lines[0], AnswerOracleLine(""));
    EXPECT_EQ(lines[1], AnswerOracleLine("garbage"));
    // The limit is spelled out in the text, so changing kMaxOracleLineBytes means changing this
    // string as well.
    EXPECT_EQ(lines[2], R"({"error":"Line longer than 1048576 bytes."})");
    EXPECT_EQ(lines[3], R"({"color":2})");
    EXPECT_EQ(lines[4], AnswerOracleLine(R"({"op":"dance"})"));
    EXPECT_EQ(lines[5], R"({"color":3})");
}

TEST(OracleStreamTest, LongParserMessagesAreCut) {
    // The opening quote is never closed, so the parser fails with all 5000 letters as its last
    // token and would repeat them in its message.
    const std::string answer = AnswerOracleLine("\"" + std::string(5000, 'a'));
    EXPECT_LT(answer.size(), 300u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: the cut must leave the beginning of the message readable.
    EXPECT_EQ(answer.rfind(R"({"error":"Not valid JSON: )", 0), 0u);
}

}  // namespace
}  // namespace velmora::sim
