// Every match frame and every procedure answer the server sends, built by the server's own
// code and read with the client's record for it. Each key the server writes must be a field
// of that record and each field must be written (a nested record may be left out when
// empty), so that a key renamed on one side fails here.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "protocol/bootstrap_records.hpp"
#include "protocol/chat_records.hpp"
#include "protocol/home_records.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"
#include "protocol/op_code.hpp"
#include "protocol/profile_records.hpp"
#include "protocol/push_records.hpp"
#include "protocol/report_records.hpp"
#include "protocol/room_records.hpp"
#include "protocol/session_records.hpp"
#include "protocol/socket_messages.hpp"
#include "protocol/voice_ticket_records.hpp"
#include "server/match/authoritative_match.hpp"
#include "server/match/game_hub.hpp"
#include "server/match/match_data_envelope.hpp"
#include "server/match/rpc_answers.hpp"
#include "server/routes/account_endpoints.hpp"

namespace velmora::networking {
namespace {

using nlohmann::json;

// The overloads call one another through nested types, such as an optional record inside a vector
// element, and a template body sees by ordinary lookup only what is declared before it. Hence
// these declarations ahead of the definitions. The last parameter is a null pointer that carries
// only a type: it selects the vector, optional, record or plain overload and is never
// dereferenced.
template <class T>
void ExpectShape(const json& value, const std::string& path, const T*);
template <Record T>
void ExpectShape(const json& value, const std::string& path, const T*);
template <class T>
void ExpectShape(const json& value, const std::string& path, const std::vector<T>*);
template <class T>
void ExpectShape(const json& value, const std::string& path, const std::optional<T>*);

// Tells at compile time whether a field may be missing from the JSON; only std::optional matches
// the second form.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Plain values end the recursion unchecked; whether a number or string has the right type is left
// to the parse that follows.
template <class T>
void ExpectShape(const json&, const std::string&, const T*) {}

template <class T>
void ExpectShape(const json& value, const std::string& path, const std::vector<T>*) {
    // ASSERT returns from this function only, so the caller carries on with its remaining fields.
    ASSERT_TRUE(value.is_array()) << path;
    for (std::size_t i = 0; i < value.size(); ++i) {
        ExpectShape(value[i], path + "[" + std::to_string(i) + "]", static_cast<const T*>(nullptr));
    }
}

template <class T>
void ExpectShape(const json& value, const std::string& path, const std::optional<T>*) {
    if (!value.is_null()) ExpectShape(value, path, static_cast<const T*>(nullptr));
}

// Compares keys in both directions: the visit over the fields finds those the JSON lacks, and the
// loop at the end finds keys the record lacks. A renamed key of a field that is not optional thus
// fails twice, once as not written and once as not a field.
template <Record T>
void ExpectShape(const json& value, const std::string& path, const T*) {
    ASSERT_TRUE(value.is_object()) << path;
    std::set<std::string> fields;
    const T probe{};
    VisitFields(probe, [&](std::string_view name, const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        const std::string key(name);
        fields.insert(key);
        const std::string where = path + "." + key;
        if (!value.contains(key)) {
            EXPECT_TRUE(IsOptional<Field>::value) << where << " is not written";
            // Leaves before value[key], which on a const json requires the key to exist.
            return;
        }
        ExpectShape(value[key], where, static_cast<const Field*>(nullptr));
    });
    for (const auto& [key, item] : value.items()) {
        EXPECT_TRUE(fields.count(key) == 1) << path << "." << key << " is not a field of "
                                            << DescribeRecord(static_cast<const T*>(nullptr)).name;
    }
}

// Reads `body` as the record T: the same keys, and values the record's reader takes.
template <Record T>
T ReadAs(const std::string& body) {
    // ParseBody alone would not notice a renamed key, because it ignores unknown fields and gives
    // absent ones their default, so the strict shape check comes first. Its failures do not stop
    // the parse, which may still throw on a value of the wrong type.
    ExpectShape(json::parse(body), std::string(DescribeRecord(static_cast<const T*>(nullptr)).name),
                static_cast<const T*>(nullptr));
    return ParseBody<T>(body);
}

struct Delivered {
    OpCode Op;
    std::string Body;
};

// Event sink handed to the match; it keeps the delivered frames in order for the test to read
// afterwards.
class RecordingEvents : public server::MatchEvents {
  public:
    void Deliver(const server::AuthoritativeMatch& match, const std::vector<std::string>&,
                 OpCode op, const std::string& body, const std::string*) override {
        // Through the server's own frame writer, read back as the client reads it.
        const json frame = json::parse(*server::MatchDataFrame(match.Id(), op, body));
        ExpectShape(frame.at(std::string(envelope::kMatchData)), "MatchDataMessage",
                    static_cast<const MatchDataMessage*>(nullptr));
        const auto message = frame.at(std::string(envelope::kMatchData)).get<MatchDataMessage>();
        EXPECT_EQ(message.matchId, match.Id());
        // The data string is stored as it came out of the frame, so the test later parses what a
        // client would receive and not the body passed in.
        sent.push_back({static_cast<OpCode>(message.opCode), message.data});
    }
    void Persist(const server::AuthoritativeMatch&, const std::string*) override {}
    void Ended(const server::AuthoritativeMatch&, server::MatchResult&) override {}
    void GaveUp(const server::AuthoritativeMatch&, server::MatchResult&,
                const std::string&) override {}

    std::vector<Delivered> sent;
};

// Plays a short scripted match so that the nine op codes listed at the end are sent at least once.
// The steps build on each other: p0 draws the 6 and moves, p1 then draws out of turn to cause the
// error, p1 drops and returns, and p0 surrenders last because that ends the match.
TEST(ServerAnswers, EveryMatchFrameReadsAsTheClientsRecord) {
    RecordingEvents events;
    // Holds the only scripted card; once it is taken, the draw function returns 1. Declared before
    // match, like events, so both outlive the object that uses them.
    std::deque<int> cards = {6};
    server::AuthoritativeMatch match("m1", "one_vs_one", false, {}, {}, events, [&] {
        const int card = cards.empty() ? 1 : cards.front();
        if (!cards.empty()) cards.pop_front();
        return card;
    });
    for (const char* user : {"p0", "p1"}) {
        match.Join(user, std::string("name-") + user, "", "");
        match.Welcome(user, false);
    }
    match.HandleMessage("p0", ToWire(OpCode::Draw), kEmptyBody);
    match.HandleMessage("p0", ToWire(OpCode::Move), ToBody(PawnMoveRequest{.pawnIndex = 0}));
    match.HandleMessage("p1", ToWire(OpCode::Draw), kEmptyBody);  // a six: p0 plays again
    match.HandleMessage("p0", ToWire(OpCode::ChatSend),
                        ToBody(ChatSendRequest{.kind = "text", .value = "hello"}));
    match.Disconnect("p1");
    match.Join("p1", "name-p1");
    match.Welcome("p1", true);
    match.HandleMessage("p0", ToWire(OpCode::Surrender), kEmptyBody);

    std::map<OpCode, int> seen;
    for (const Delivered& frame : events.sent) {
        SCOPED_TRACE(ToWire(frame.Op));
        ++seen[frame.Op];
        switch (frame.Op) {
            case OpCode::Snapshot:
                EXPECT_EQ(ReadAs<MatchSnapshot>(frame.Body).mode, "one_vs_one");
                break;
            case OpCode::CardResult:
                // The draw by p1 is refused, so results come from p0, who has color 0.
                EXPECT_EQ(ReadAs<CardResultMessage>(frame.Body).color, 0);
                break;
            case OpCode::MoveApplied:
                EXPECT_EQ(ReadAs<MoveAppliedMessage>(frame.Body).roll, 6);
                break;
            case OpCode::TurnChanged:
                ReadAs<TurnChangedMessage>(frame.Body);
                break;
            case OpCode::MatchError:
                EXPECT_EQ(ReadAs<MatchErrorMessage>(frame.Body).code, "not_your_turn");
                break;
            case OpCode::PlayerStatus:
                EXPECT_EQ(ReadAs<PlayerStatusMessage>(frame.Body).userId, "p1");
                break;
            case OpCode::MatchEnded:
                EXPECT_EQ(ReadAs<MatchEndedMessage>(frame.Body).reason, "last_player");
                break;
            case OpCode::ChatMessage:
                EXPECT_EQ(ReadAs<ChatMessage>(frame.Body).value, "hello");
                break;
            case OpCode::ReconnectAccepted:
                EXPECT_EQ(frame.Body, kEmptyBody);
                break;
            default:
                ADD_FAILURE() << "the server sent a client op code it does not document";
        }
    }
    // The loop above checks only frames that arrived, so without this one a code that was never
    // sent would pass unnoticed. For such a code seen[op] inserts 0 and the check fails.
    for (const OpCode op : {OpCode::Snapshot, OpCode::CardResult, OpCode::MoveApplied,
                            OpCode::TurnChanged, OpCode::MatchError, OpCode::PlayerStatus,
                            OpCode::MatchEnded, OpCode::ChatMessage, OpCode::ReconnectAccepted}) {
        EXPECT_GT(seen[op], 0) << "op code " << ToWire(op) << " was not sent";
    }
}

// Builds answers with the server's functions and reads them through ReadAs. Checked inputs such as
// rank 7, reward 50 and 2 tokens differ from zero, so a field left at zero cannot pass for the
// real value.
TEST(ServerAnswers, EveryProcedureAnswerReadsAsTheClientsRecord) {
    server::Account account;
    account.Id = "u_1";
    account.Username = "player_a";
    account.Matches = 3;
    account.Wins = 2;
    account.Coins = 40;
    account.Equipped.Frame = "frame_gold";
    const server::DailyMission mission{"m1", "play_matches", 3, 1, 50, false};
    const server::ServerConfig config;
    const server::TokenSigner signer(std::string(64, 'k'));

    // The closures capture the locals by reference, which works because they run in the loop below
    // while those locals still exist.
    const std::vector<std::function<void()>> cases = {
        [&] {
            EXPECT_TRUE(ReadAs<BootstrapResponse>(ToBody(server::BootstrapAnswer(config))).config);
        },
        [&] {
            const auto profile = ReadAs<ProfileResponse>(ToBody(server::ProfileAnswer(account, 7)));
            EXPECT_EQ(profile.globalRank, 7);
            EXPECT_EQ(profile.equipped->frame, "frame_gold");
        },
        [&] {
            const auto home = ReadAs<PlayerHomeResponse>(
                ToBody(server::PlayerHomeAnswer(account, "2026-01-02", {mission})));
            // The 50 is the fifth value of mission above. On an empty list at(0) throws, which
            // fails the test instead of reading past the end.
            EXPECT_EQ(home.dailyMissions->missions.at(0).rewardCoins, 50);
        },
        [&] {
            EXPECT_EQ(
                ReadAs<RoomRpcResponse>(ToBody(server::RoomAnswer({"ABC234", "m_1"}))).matchId,
                "m_1");
        },
        [&] {
            // The argument false comes back as duplicate true, so its sense is the reverse of the
            // field.
            EXPECT_TRUE(
                ReadAs<PlayerReportResponse>(ToBody(server::ReportAnswer(false))).duplicate);
        },
        [&] {
            EXPECT_TRUE(ReadAs<PushRegisterResponse>(ToBody(server::PushRegistrationAnswer(true)))
                            .registered);
        },
        // The client's PushStatusResponse takes any answer; the server's record is the contract.
        [&] { EXPECT_EQ(ReadAs<PushTokenStatus>(ToBody(server::PushStatusAnswer(2))).tokens, 2); },
        [&] {
            EXPECT_EQ(ReadAs<VoiceTicketResponse>(ToBody(server::VoiceTicketAnswer("ab"))).ticket,
                      "ab");
        },
        [&] {
            const auto session = ReadAs<SessionResponse>(
                ToBody(server::SessionAnswer(config, signer, account, true, "t_1", "c_1")));
            EXPECT_EQ(session.userId, "u_1");
            EXPECT_FALSE(session.refreshToken.empty());
        },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Adds the index to failure messages, since the closures have no names: 0 is the bootstrap
        // answer and 8 the session.
        SCOPED_TRACE(i);
        cases[i]();
    }
}

}  // namespace
}  // namespace velmora::networking
