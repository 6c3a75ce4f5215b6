/*
 * Runs MatchRealtimeService against a test server and checks how incoming match data becomes
 * events and how calls become outgoing match data. The client connects through a recording relay,
 * so a test can compare what passed over the socket with what was asked for. Two tests raise
 * ReceivedMatchState on the socket by hand, which exercises the decoding without a match, while
 * two others create and join real rooms. Answers are awaited by running frames through the
 * ClientApp until a condition holds, and handlers fill local containers that the conditions look
 * at.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log_capture.hpp"
#include "protocol/room_records.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/peer.hpp"
#include "tests/networking/support/recording_relay.hpp"

namespace velmora::networking::testing {
namespace {

class RealtimeProtocolTest : public ::testing::Test {
  protected:
    // ClientApp has already been configured with the server's own settings, so the relay's port
    // has to be set before InitializeAsync opens any connection. The short settle runs frames so
    // that messages still on their way after the login are handled before the test body starts.
    RealtimeProtocolTest() : relay(server.Port()), client(server) {
        client.Quorvi().Configure(server.PlainSettings(relay.Port()));
        client.Await(client.Quorvi().InitializeAsync());
        client.Settle(0.05);
    }

    // The listeners run inside this call, so an exception thrown while a body is decoded comes out
    // of Deliver itself; the EXPECT_THROW further down depends on that. It uses whichever socket
    // is current at the moment of the call.
    void Deliver(std::int64_t opCode, std::string data) {
        client.Quorvi().Socket()->ReceivedMatchState.Raise(
            MatchDataMessage{.matchId = "m", .opCode = opCode, .data = std::move(data)});
    }

    // The order of these members matters: the relay needs the server's port and the client needs
    // the server. Destruction runs in reverse, so the client is gone before the relay and the
    // server it talks to.
    TestServer server;
    RecordingRelay relay;
    ClientApp client;
};

TEST_F(RealtimeProtocolTest, SendsFailWithoutAJoinedMatch) {
    MatchRealtimeService& realtime = client.Realtime();
    // The unary plus turns each lambda without captures into a plain function pointer, so the
    // braced list has one element type. A new entry must therefore return the same task type as
    // the others.
    for (auto* send :
         {+[](MatchRealtimeService& r) { return r.RollCardAsync(); },
          +[](MatchRealtimeService& r) { return r.MovePawnAsync(1); },
          +[](MatchRealtimeService& r) { return r.RequestResyncAsync(); },
          +[](MatchRealtimeService& r) { return r.SurrenderAsync(); },
          +[](MatchRealtimeService& r) { return r.SendChatAsync("text", "hi", false); }}) {
        try {
            client.Await(send(realtime));
            ADD_FAILURE() << "sent without a match";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "No joined match.");
        }
    }
    // Gives a message sent by mistake time to reach the relay; without the wait, the empty list
    // checked next would prove little.
    client.Settle(0.05);
    EXPECT_TRUE(relay.SocketMessages("match_data_send").empty());
}

TEST_F(RealtimeProtocolTest, OpcodesRaiseTheirEventsOrAreIgnored) {
    MatchRealtimeService& realtime = client.Realtime();
    // A snapshot without listeners, and without a body, is still kept.
    Deliver(101, "");
    ASSERT_NE(realtime.LastSnapshot(), nullptr);
    EXPECT_EQ(realtime.LastSnapshot()->mode, "");

    int accepted = 0;
    std::vector<std::int32_t> cards;
    engine::EventSubscription<> acceptedSubscription(realtime.ReconnectAccepted,
                                                     [&] { ++accepted; });
    // Of these four deliveries 109 is the one that raises ReconnectAccepted, and it does so even
    // with an empty body. The unreadable body of 108 must not throw either, so the count ends at
    // 1.
    Deliver(100, R"({"value":3})");
    Deliver(111, R"({"value":3})");
    Deliver(108, "not json");
    Deliver(109, "");
    EXPECT_EQ(accepted, 1);

    // Bodies of events nobody listens to are not read at all; a listened-to body that is
    // not its record fails the delivery (the socket reports it as an error).
    Deliver(102, "not json");
    // Subscribing at this point is what changes the outcome for opcode 102: the same unreadable
    // body passes above, without a listener, and throws below.
    engine::EventSubscription<const CardResultMessage&> cardSubscription(
        realtime.CardResultReceived,
        [&](const CardResultMessage& card) { cards.push_back(card.value); });
    Deliver(102, R"({"v":1,"color":0,"value":6,"legalPawns":[0,1]})");
    EXPECT_EQ(cards, std::vector<std::int32_t>{6});
    EXPECT_THROW(Deliver(102, "not json"), RecordFormatError);
    // Decoding fails before any handler is called, so the failed delivery leaves the one card from
    // before.
    EXPECT_EQ(cards.size(), 1u);
}

TEST_F(RealtimeProtocolTest, ListensToTheNewSocketOnlyAfterAReconnection) {
    MatchRealtimeService& realtime = client.Realtime();
    int accepted = 0;
    engine::EventSubscription<> acceptedSubscription(realtime.ReconnectAccepted,
                                                     [&] { ++accepted; });
    // Holding a share of the old socket keeps it alive after the service has moved to another one.
    // Its event can still be raised below, and its address cannot be reused by the new socket,
    // which would spoil the pointer comparison.
    const std::shared_ptr<RealtimeSocket> old = client.Quorvi().SharedSocket();
    // A second connection on the same session makes the server drop the first, which is how this
    // test brings about a disconnection.
    RealtimeSocket intruder(server.ClientSettings());
    client.Await(intruder.ConnectAsync(*client.Quorvi().Session()));
    ASSERT_TRUE(client.PumpUntil([&] { return !old->IsConnected(); }));
    client.Await(client.Quorvi().EnsureSocketAsync());
    ASSERT_NE(client.Quorvi().Socket(), old.get());

    // The same opcode is tried on both sockets: raised on the old one it leaves the counter at 0,
    // raised on the new one it makes it 1.
    old->ReceivedMatchState.Raise(MatchDataMessage{.opCode = 109});
    EXPECT_EQ(accepted, 0);
    Deliver(109, "{}");
    EXPECT_EQ(accepted, 1);
}

// A real match against a second player: a draw, a move when the card allows one, chat,
// and the match end after the other player surrenders.
TEST_F(RealtimeProtocolTest, PlayedMatchRaisesEventsAndItsEndForgetsTheMatch) {
    MatchRealtimeService& realtime = client.Realtime();
    QuorviGameService& quorvi = client.Quorvi();
    const std::string matchId =
        client.Await(quorvi.CreatePrivateRoomAsync(2, "one_vs_one", false)).matchId;
    client.Await(quorvi.JoinMatchAsync(matchId));

    std::vector<CardResultMessage> cards;
    std::vector<MoveAppliedMessage> moves;
    std::vector<TurnChangedMessage> turns;
    std::vector<ChatMessage> chat;
    engine::EventSubscription<const CardResultMessage&> s1(
        realtime.CardResultReceived, [&](const auto& m) { cards.push_back(m); });
    engine::EventSubscription<const MoveAppliedMessage&> s2(
        realtime.MoveApplied, [&](const auto& m) { moves.push_back(m); });
    engine::EventSubscription<const TurnChangedMessage&> s3(
        realtime.TurnChanged, [&](const auto& m) { turns.push_back(m); });
    engine::EventSubscription<const ChatMessage&> s4(realtime.ChatMessageReceived,
                                                     [&](const auto& m) { chat.push_back(m); });
    std::vector<std::string> refusals;
    engine::EventSubscription<const MatchErrorMessage&> s5(
        realtime.MatchError, [&](const auto& m) { refusals.push_back(m.code); });
    Peer peer(client, server, "peer-device-realtime");
    peer.Join(matchId);
    // The first turn begins with a turn change after the started snapshot.
    ASSERT_TRUE(client.PumpUntil([&] { return !turns.empty(); }));
    ASSERT_TRUE(realtime.LastSnapshot() && realtime.LastSnapshot()->started);
    // The colors in cards, moves and turns are compared with this one to tell the client's own
    // plays from the peer's.
    const int ownColor = quorvi.CurrentMatch()->self.color;

    // Play own turns (the other seat's turns are drawn by the peer) until a card moves a pawn.
    for (int draw = 0; draw < 80 && moves.empty(); ++draw) {
        // The sizes are taken before acting so that the waits below react to new messages only:
        // with 3 turns seen, the round is over when a fourth arrives. The limit of 80 rounds ends
        // a run in which no card allows an own move, and the check after the loop then fails.
        const std::size_t seenTurns = turns.size();
        const int turnColor = turns.back().color;
        const std::size_t seenCards = cards.size();
        if (turnColor == ownColor) {
            client.Await(realtime.RollCardAsync());
        } else {
            peer.Send(matchId, 1, "{}");
        }
        ASSERT_TRUE(client.PumpUntil([&] { return cards.size() > seenCards; }))
            << "refusals " << refusals.size() << " " << (refusals.empty() ? "" : refusals.back());
        const CardResultMessage card = cards.back();
        // A pawn moves only if the card leaves it a legal move and was not forfeited. Otherwise
        // the turn passes on without a move, so the last branch waits for the turn change alone.
        if (card.color == ownColor && !card.legalPawns.empty() && !card.forfeited) {
            client.Await(realtime.MovePawnAsync(card.legalPawns.front()));
            ASSERT_TRUE(
                client.PumpUntil([&] { return !moves.empty() && turns.size() > seenTurns; }));
            EXPECT_EQ(moves.back().pawnIndex, card.legalPawns.front());
            EXPECT_EQ(moves.back().color, ownColor);
        } else if (card.color != ownColor && !card.legalPawns.empty() && !card.forfeited) {
            peer.Send(matchId, 2, nlohmann::json{{"pawnIndex", card.legalPawns.front()}}.dump());
            ASSERT_TRUE(client.PumpUntil([&] { return turns.size() > seenTurns; }));
            // The peer's move is announced to this client as well. Left in the list, it would end
            // the loop before an own move was made, and the checks after the loop would look at
            // the wrong pawn.
            moves.clear();
        } else {
            ASSERT_TRUE(client.PumpUntil([&] { return turns.size() > seenTurns; }));
        }
    }
    ASSERT_FALSE(moves.empty());
    const auto sent = relay.SocketMessages("match_data_send");
    bool movedWithRecord = false;
    // Each message with opcode 2 overwrites the flag, so the result speaks for the last move sent.
    // Its data is JSON text within the message, hence the comparison with a dumped string.
    for (const auto& message : sent) {
        if (message["opCode"] == 2)
            movedWithRecord =
                message["data"] == nlohmann::json{{"pawnIndex", moves.back().pawnIndex}}.dump();
    }
    EXPECT_TRUE(movedWithRecord);

    client.Await(realtime.SendChatAsync("text", "  good luck  ", false));
    ASSERT_TRUE(client.PumpUntil([&] { return !chat.empty(); }));
    EXPECT_EQ(chat.back().value, "good luck");
    EXPECT_EQ(chat.back().seq, 1);

    // The state is examined inside the handler because it is dropped soon after: snapshot and
    // current match must still exist while MatchEnded runs, and both must be gone once the wait
    // below is over.
    bool sawMatchInHandler = false;
    engine::EventSubscription<const MatchEndedMessage&> ended(
        realtime.MatchEnded, [&](const MatchEndedMessage& end) {
            sawMatchInHandler = realtime.LastSnapshot() != nullptr &&
                                quorvi.CurrentMatch() != nullptr && end.reason == "last_player" &&
                                end.winnerColor == ownColor;
        });
    peer.Send(matchId, 5, "{}");
    ASSERT_TRUE(client.PumpUntil([&] { return quorvi.CurrentMatch() == nullptr; }));
    EXPECT_TRUE(sawMatchInHandler);
    EXPECT_EQ(realtime.LastSnapshot(), nullptr);
    EXPECT_FALSE(client.Store().Has(QuorviGameService::ActiveMatchKey));
}

TEST_F(RealtimeProtocolTest, SendMatchStateWithoutBodySendsEmptyObject) {
    const std::string matchId =
        client.Await(client.Quorvi().CreatePrivateRoomAsync(2, "one_vs_one", false)).matchId;
    client.Await(client.Quorvi().JoinMatchAsync(matchId));
    client.Await(client.Quorvi().SendMatchStateAsync(4, std::nullopt));
    ASSERT_TRUE(client.PumpUntil([&] { return !relay.SocketMessages("match_data_send").empty(); }));
    // The whole message is compared, so a missing body has to arrive as the text "{}", and a
    // surplus field would fail the test too.
    EXPECT_EQ(relay.SocketMessages("match_data_send").back(),
              (nlohmann::json{{"matchId", matchId}, {"opCode", 4}, {"data", "{}"}}));
}

}  // namespace
}  // namespace velmora::networking::testing
