// The hot-path readers and writers of match messages against the general JSON library.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "server/common/json_text.hpp"
#include "server/match/match_data_envelope.hpp"

namespace velmora::server {
namespace {

using nlohmann::json;

struct Case {
    const char* Text;
    bool Fast;  // whether the direct reader must take it
};

// What the general path makes of a text that the direct reader accepts.
MatchDataEnvelope ReadWithLibrary(std::string_view text) {
    // parse and at() throw on malformed or incomplete text, so this may be called only for a text
    // that the direct reader has taken.
    const json envelope = json::parse(text);
    MatchDataEnvelope result;
    // cid and data are optional; when absent, the fields keep the defaults of MatchDataEnvelope,
    // and the direct reader has to leave the same.
    if (envelope.contains("cid")) result.Cid = envelope["cid"].get<std::string>();
    const json& body = envelope.at("match_data_send");
    result.MatchId = body.at("matchId").get<std::string>();
    result.OpCode = body.at("opCode").get<std::int64_t>();
    if (body.contains("data")) result.Data = body["data"].get<std::string>();
    return result;
}

TEST(MatchDataEnvelope, AgreesWithTheGeneralParserOrDeclines) {
    const Case cases[] = {
        {R"({"match_data_send":{"matchId":"m1","opCode":2,"data":"{\"pawnIndex\":3}"}})", true},
        {R"({"cid":"7","match_data_send":{"data":"{}","opCode":1,"matchId":"m1"}})", true},
        {" { \"match_data_send\" : { \"matchId\" : \"m\" , \"opCode\" : -4 } } \n", true},
        {R"({"match_data_send":{"matchId":"a\"b\\c\/d\n","opCode":0,"data":"\t"}})", true},
        {R"({"match_data_send":{"matchId":"m","opCode":2},"cid":"x"})", true},
        // Declined: the general path decides (errors, other shapes, rarer encodings).
        {R"({"match_data_send":{"matchId":"m","opCode":2.0}})", false},
        {R"({"match_data_send":{"matchId":"m","opCode":1e2}})", false},
        {R"({"match_data_send":{"matchId":"m","opCode":02}})", false},
        {R"({"match_data_send":{"matchId":"m","opCode":99999999999999999999}})", false},
        {R"({"match_data_send":{"matchId":"m","opCode":"2"}})", false},
        {R"({"match_data_send":{"matchId":"m"}})", false},
        {R"({"match_data_send":{"matchId":"m","opCode":2,"opCode":3}})", false},
        {R"({"match_data_send":{"matchId":"m","opCode":2,"extra":1}})", false},
        {R"({"match_data_send":{"matchId":"\u00e9","opCode":2}})", false},
        {"{\"match_data_send\":{\"matchId\":\"\xc3\xa9\",\"opCode\":2}}", false},
        {"{\"match_data_send\":{\"matchId\":\"a\x01\",\"opCode\":2}}", false},
        {R"({"match_data_send":{"matchId":"m","opCode":2,"data":null}})", false},
        {R"({"cid":5,"match_data_send":{"matchId":"m","opCode":2}})", false},
        {R"({"match_join":{"matchId":"m"}})", false},
        {R"({"match_data_send":{"matchId":"m","opCode":2}} x)", false},
        {R"({"match_data_send":{"matchId":"m","opCode":2})", false},
        {R"({"match_data_send":{"matchId":"m","opCode":2,}})", false},
        {R"({"match_data_send":{"matchId":"m" "opCode":2}})", false},
        {R"({"match_data_send":{"matchId":"m","opCode":-}})", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto fast = ReadMatchDataEnvelope(c.Text);
        // Checked both ways: taking a text meant for the general path is as much a failure as
        // declining one of the common shapes.
        ASSERT_EQ(fast.has_value(), c.Fast);
        if (!fast) continue;
        const MatchDataEnvelope expected = ReadWithLibrary(c.Text);
        EXPECT_EQ(fast->Cid, expected.Cid);
        EXPECT_EQ(fast->MatchId, expected.MatchId);
        EXPECT_EQ(fast->OpCode, expected.OpCode);
        // Data is compared unescaped: in the first case the wire text {\"pawnIndex\":3} has to
        // come out as {"pawnIndex":3}.
        EXPECT_EQ(fast->Data, expected.Data);
    }
}

TEST(AppendEscaped, RoundTripsThroughTheGeneralParser) {
    // A fixed seed, so that a failing round can be repeated.
    std::mt19937 random(11);
    // Stops at 127: single random bytes above that would not form valid UTF-8, which the library
    // refuses to parse. The range still covers the control characters, zero included.
    std::uniform_int_distribution<int> byte(0, 127);
    for (int round = 0; round < 500; ++round) {
        // Lengths run from 0 to 39 and start over, so rounds 0, 40, 80 and so on have no random
        // part.
        std::string text(static_cast<std::size_t>(round % 40), ' ');
        for (char& c : text) c = static_cast<char>(byte(random));
        // Guarantees in every round a multi-byte character and the two characters that JSON must
        // escape, whatever the random part holds.
        text += "é\"\\";
        std::string quoted = "\"";
        // AppendEscaped adds to the end of the string and writes no quotes of its own; the test
        // supplies both.
        AppendEscaped(quoted, text);
        quoted += '"';
        ASSERT_EQ(json::parse(quoted).get<std::string>(), text);
    }
}

}  // namespace
}  // namespace velmora::server
