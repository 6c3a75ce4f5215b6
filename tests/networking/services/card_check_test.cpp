/*
 * Plays two-seat matches to their end against a test server and checks the client's verdict on the
 * cards dealt. One SeatDriver listens on the app's socket and one on a peer's; messages queue up
 * in each, and Play lets the two act in turn until both have seen the end. Derived fixtures pass a
 * tweak that makes the server alter a card, its number or the revealed seed, and their tests
 * expect the verdict to name that change. The restart test stops the server in mid-match and needs
 * both seats joined again before play goes on.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log_capture.hpp"
#include "protocol/room_records.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/peer.hpp"

namespace velmora::networking::testing {
namespace {

using Outcome = CardCheckResult::Outcome;

// One seat played by a simple rule: draw on its turn, move the first legal pawn, and after
// a snapshot with its card pending, try each pawn. It reads the raw match messages of its
// socket and sends through `send`, outside any event handler.
class SeatDriver {
  public:
    using Send = std::function<void(std::int64_t opCode, const std::string& body)>;

    SeatDriver(int color, Send send) : color_(color), send_(std::move(send)) {}

    // Assigning over the old subscription ends it, so after a reconnect the driver hears only the
    // new socket. The handler captures this, so a driver must not move while it listens.
    void Listen(RealtimeSocket& socket) {
        subscription_ = engine::EventSubscription<const MatchDataMessage&>(
            socket.ReceivedMatchState,
            [this](const MatchDataMessage& message) { inbox_.push_back(message); });
    }
    bool HasNews() const { return !inbox_.empty(); }
    bool Ended() const { return ended_; }
    int Cards() const { return cards_; }

    void Act() {
        std::vector<MatchDataMessage> messages;
        // Sending can pump the client and bring in more messages. Swapping the queue out first
        // keeps this loop's vector unchanged, and the newcomers wait for the next Act.
        messages.swap(inbox_);
        for (const MatchDataMessage& message : messages) {
            const nlohmann::json body = nlohmann::json::parse(message.data);

            switch (message.opCode) {
                case 101:
                    if (!body["started"] || body["gameOver"] || body["turnColor"] != color_) break;
                    // No pending roll means the turn still needs its draw. With one pending, no
                    // list of legal pawns is read from the snapshot, so the four pawns are tried
                    // in order and the server decides which one counts.
                    if (body["pendingRoll"] == 0) {
                        send_(1, "{}");
                    } else {
                        for (int pawn = 0; pawn < 4; ++pawn) send_(2, PawnBody(pawn));
                    }
                    break;
                case 102:
                    // The count rises before the colour is looked at, so Cards() is the total this
                    // seat has seen from both players.
                    ++cards_;
                    // After a forfeited card or one with no legal pawn nothing is sent, and the
                    // driver waits for the next message.
                    if (body["color"] == color_ && !body["forfeited"] &&
                        !body["legalPawns"].empty()) {
                        send_(2, PawnBody(body["legalPawns"][0]));
                    }
                    break;
                case 104:
                    if (body["color"] == color_) send_(1, "{}");
                    break;
                case 107:
                    ended_ = true;
                    break;
                default:
                    break;
            }
        }
    }

  private:
    static std::string PawnBody(int pawn) { return nlohmann::json{{"pawnIndex", pawn}}.dump(); }

    int color_;
    Send send_;
    std::vector<MatchDataMessage> inbox_;
    engine::EventSubscription<const MatchDataMessage&> subscription_;
    bool ended_ = false;
    int cards_ = 0;
};

// The app's own services on one seat of a two-seat room, a peer on the other, both driven
// to the match's end. The app's MatchRealtimeService runs the card check.
class CardCheckTest : public ::testing::Test {
  protected:
    // When construction ends, both seats have joined and both drivers are listening, but no driver
    // has acted yet.
    explicit CardCheckTest(const TestServer::Tweak& tweak = {})
        : server([&](server::ServerConfig& config) {
              // The drivers play far faster than people; the flood limits would drop them.
              config.SocketMessagesPerSecond = config.SocketBurst = 100000;
              config.SocketFloodDisconnect = 1000000;
              // The tweak runs after the limits are set, so a derived fixture can override them
              // too.
              if (tweak) tweak(config);
          }),
          client(server) {
        client.Quorvi().Configure(server.ClientSettings());
        client.Await(client.Quorvi().InitializeAsync());
        matchId =
            client.Await(client.Quorvi().CreatePrivateRoomAsync(2, "one_vs_one", false)).matchId;
        const JoinedMatch own = client.Await(client.Quorvi().JoinMatchAsync(matchId));
        own_ = std::make_unique<SeatDriver>(
            own.self.color, [this](std::int64_t op, const std::string& body) {
                // This waits for the send and so runs the client's loop, which is why Act is
                // called from Play and not from a message handler.
                client.Await(client.Quorvi().SendMatchStateAsync(op, body));
            });
        own_->Listen(*client.Quorvi().Socket());
        // The app reconnects by itself and gets a new socket, which the driver must then follow.
        // The peer has no such hook and needs RejoinPeer.
        socketReady_ = engine::EventSubscription<RealtimeSocket&>(
            client.Quorvi().SocketReady, [this](RealtimeSocket& socket) { own_->Listen(socket); });
        peer = std::make_unique<Peer>(client, server, "card-check-peer");
        // The two seats use colours 0 and 2, so the peer's is 2 minus the app's: 0 gives 2 and 2
        // gives 0. The app's seat therefore has to join first.
        peerSeat_ = std::make_unique<SeatDriver>(
            2 - own.self.color,
            [this](std::int64_t op, const std::string& body) { peer->Send(matchId, op, body); });
        peerSeat_->Listen(peer->Socket());
        // The peer joins last, once both drivers listen, so neither misses the messages that
        // follow when the room is full.
        peer->Join(matchId);
    }

    // Plays until the match ends, or until `cards` cards have been drawn when given.
    void Play(int cards = 0) {
        // The bound turns a match that never finishes into a failure instead of an endless loop.
        for (int round = 0; round < 5000; ++round) {
            // Both drivers must have seen the end, because the message reaches them over separate
            // sockets.
            if (own_->Ended() && peerSeat_->Ended()) return;
            // Messages are handled in batches, so the count may already be past the requested
            // number when play stops.
            if (cards > 0 && own_->Cards() >= cards) return;
            ASSERT_TRUE(client.PumpUntil([&] { return own_->HasNews() || peerSeat_->HasNews(); }))
                << "the match stalled after " << own_->Cards() << " cards";
            own_->Act();
            peerSeat_->Act();
        }
        FAIL() << "the match did not end";
    }

    // A fresh socket for the peer, joined to the match again.
    void RejoinPeer() {
        peer->Connect();
        // Listening starts before the join, so the state sent after it is not lost.
        peerSeat_->Listen(peer->Socket());
        peer->Join(matchId);
    }

    const CardCheckResult& Verdict() {
        // The drivers can see the end before the service has stored its verdict, so the client is
        // pumped until one exists.
        EXPECT_TRUE(client.PumpUntil([&] { return client.Realtime().LastCardCheck() != nullptr; }));
        return *client.Realtime().LastCardCheck();
    }

    TestServer server;
    ClientApp client;
    std::string matchId;
    std::unique_ptr<Peer> peer;

  private:
    std::unique_ptr<SeatDriver> own_;
    std::unique_ptr<SeatDriver> peerSeat_;
    // Members are destroyed in reverse order, so this subscription ends before the driver its
    // handler uses, and the client goes before the server it was built from.
    engine::EventSubscription<RealtimeSocket&> socketReady_;
};

TEST_F(CardCheckTest, AnHonestMatchVerifiesAndItsRecordGoesToTheLog) {
    // The capture has to exist before play starts, as the record is logged by the time the verdict
    // is ready.
    engine::LogCapture log;
    Play();
    const CardCheckResult& verdict = Verdict();
    EXPECT_EQ(verdict.Result, Outcome::Verified) << verdict.Message;
    EXPECT_EQ(verdict.Message, "Cards verified");
    EXPECT_TRUE(verdict.SeedAfterCommitment) << "the app sent its seed after the join answer";
    EXPECT_GT(verdict.CardsChecked, 20);
    ASSERT_EQ(verdict.Record.Players().size(), 2u);
    std::size_t recordLines = 0;
    for (const auto& line : log.Lines()) {
        // The comparison adds 1 for a matching line and 0 otherwise, and the match id keeps other
        // matches out of the count.
        recordLines += line.text.find("Card record of match " + matchId) != std::string::npos;
    }
    EXPECT_EQ(recordLines, 2u);
}

class ChangedCardTest : public CardCheckTest {
  protected:
    ChangedCardTest()
        : CardCheckTest([](server::ServerConfig& config) {
              config.CardHooks.ChangeCard = [](int number, int card) {
                  // For cards 1 to 6 this gives the next value, with 6 turning into 1, so the
                  // ninth card is sure to differ from the one drawn.
                  return number == 9 ? card % 6 + 1 : card;
              };
          }) {}
};

TEST_F(ChangedCardTest, ACardChangedAfterTheCommitmentIsNamed) {
    Play();
    const CardCheckResult& verdict = Verdict();
    EXPECT_EQ(verdict.Result, Outcome::Failed);
    EXPECT_EQ(verdict.FirstBadCard, 9);
    // Searching backwards from position 0 tests for a prefix. The card values after it vary from
    // match to match, so they are not compared.
    EXPECT_EQ(verdict.Message.rfind("Card check failed: card 9 was a ", 0), 0u) << verdict.Message;
}

class WrongRevealTest : public CardCheckTest {
  protected:
    WrongRevealTest()
        : CardCheckTest([](server::ServerConfig& config) {
              config.CardHooks.ChangeReveal = [](const std::string& seed) {
                  // Reversing keeps the length and the characters, so the seed still looks well
                  // formed and fails only against the commitment.
                  return std::string(seed.rbegin(), seed.rend());
              };
          }) {}
};

TEST_F(WrongRevealTest, ASeedThatDoesNotMatchTheCommitmentIsCaught) {
    Play();
    const CardCheckResult& verdict = Verdict();
    EXPECT_EQ(verdict.Result, Outcome::Failed);
    EXPECT_EQ(verdict.Message,
              "Card check failed: the revealed seed does not match the commitment");
}

struct DealtNumbers {
    const char* name;
    std::function<int(int number)> change;  // the number the server deals for `number`
    std::string verdict;
};

// The server deals a card under another number; the app's check at the end names the card.
class DealtNumberTest : public CardCheckTest, public ::testing::WithParamInterface<DealtNumbers> {
  protected:
    DealtNumberTest()
        : CardCheckTest([](server::ServerConfig& config) {
              config.CardHooks.ChangeNumber = GetParam().change;
          }) {}
};

TEST_P(DealtNumberTest, ACardSkippedOrDealtAgainIsNamed) {
    Play();
    const CardCheckResult& verdict = Verdict();
    EXPECT_EQ(verdict.Result, Outcome::Failed);
    EXPECT_EQ(verdict.Message, GetParam().verdict);
}

// Skipped turns the numbers 11, 12, 13 into 11, 13, 13, and the verdict must name the gap at 12
// before the repeated 13.
INSTANTIATE_TEST_SUITE_P(
    Dealt, DealtNumberTest,
    ::testing::Values(DealtNumbers{"Skipped", [](int n) { return n == 12 ? 13 : n; },
                                   "Card check failed: card 12 is missing"},
                      DealtNumbers{"DealtAgain",
                                   [again = true](int n) mutable {
                                       // The flag limits the change to the first request for 12,
                                       // so 11, 12 is dealt as 11, 11, and any later request for
                                       // 12 passes through unchanged.
                                       if (n != 12 || !again) return n;
                                       again = false;
                                       return 11;
                                   },
                                   "Card check failed: card 11 appears twice"}),
    [](const ::testing::TestParamInfo<DealtNumbers>& info) { return info.param.name; });

TEST_F(CardCheckTest, AMatchRestoredAfterAServerRestartStillVerifies) {
    // Stopping after about 25 cards makes the restart fall inside a running match.
    Play(25);
    server.Stop();
    server.Start();
    // The app's reconnect loop rejoins after its first wait; the peer rejoins by hand.
    ASSERT_TRUE(client.PumpUntil([&] { return !client.Quorvi().Socket()->IsConnected(); }));
    // The loss of the old socket is awaited first; otherwise the next wait could succeed at once
    // on the old connection. Advancing the clock then gets past the reconnect delay.
    client.Advance(1.0);
    ASSERT_TRUE(client.PumpUntil([&] { return client.Quorvi().Socket()->IsConnected(); }));
    RejoinPeer();
    Play();
    const CardCheckResult& verdict = Verdict();
    EXPECT_EQ(verdict.Result, Outcome::Verified) << verdict.Message;
    // More cards must be checked than the 25 requested before the restart, so a verdict that
    // stopped at those would fail.
    EXPECT_GT(verdict.CardsChecked, 25);
}

}  // namespace
}  // namespace velmora::networking::testing
