/*
 * Follows a client through joining, leaving, losing and regaining a match. The fixture routes the
 * client through a recording relay, so a test can compare what the service reports, counted by
 * Observed, with what was sent to the server. Reconnect waits are crossed with Advance, while
 * PumpUntil and Settle let network answers arrive; a test therefore waits for one attempt to end
 * before it advances towards the next. Observed counts from its construction on, so where a test
 * creates it decides which joins and snapshots are included.
 */
#include <gtest/gtest.h>

#include "engine/log_capture.hpp"
#include "protocol/room_records.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/peer.hpp"
#include "tests/networking/support/recording_relay.hpp"

namespace velmora::networking::testing {
namespace {

// Counts what the service reports about the connection and the match.
struct Observed {
    // The handlers capture this, so an Observed has to stay where it was built and must not be
    // copied or moved.
    explicit Observed(QuorviGameService& quorvi, MatchRealtimeService& realtime)
        : lost(quorvi.ConnectionLost,
               [this](const std::string& reason) { lostReasons.push_back(reason); }),
          restored(quorvi.ConnectionRestored, [this] { ++restoredCount; }),
          joined(quorvi.MatchJoined, [this](const JoinedMatch&) { ++joinedCount; }),
          ready(quorvi.SocketReady, [this](RealtimeSocket&) { ++readyCount; }),
          snapshots(realtime.SnapshotReceived, [this](const MatchSnapshot&) { ++snapshotCount; }),
          accepted(realtime.ReconnectAccepted, [this] { ++acceptedCount; }) {}

    // The counters are declared before the subscriptions. Members are built in this order and
    // destroyed in reverse, so the counters exist before the first handler can run and outlive the
    // last one.
    std::vector<std::string> lostReasons;
    int restoredCount = 0;
    int joinedCount = 0;
    int readyCount = 0;
    int snapshotCount = 0;
    int acceptedCount = 0;

    engine::EventSubscription<const std::string&> lost;
    engine::EventSubscription<> restored;
    engine::EventSubscription<const JoinedMatch&> joined;
    engine::EventSubscription<RealtimeSocket&> ready;
    engine::EventSubscription<const MatchSnapshot&> snapshots;
    engine::EventSubscription<> accepted;
};

// Counts lines, not occurrences: the comparison adds 0 or 1, so a line holding the fragment twice
// still counts once.
std::size_t Count(const engine::LogCapture& log, const std::string& fragment) {
    std::size_t count = 0;
    for (const auto& line : log.Lines()) count += line.text.find(fragment) != std::string::npos;
    return count;
}

class MatchSessionTest : public ::testing::Test {
  protected:
    // Configure comes before InitializeAsync so that the first socket already runs through the
    // relay. Each test then starts logged in and connected, but without a match.
    MatchSessionTest() : relay(server.Port()), client(server) {
        client.Quorvi().Configure(server.PlainSettings(relay.Port()));
        client.Await(client.Quorvi().InitializeAsync());
    }

    // The resync requests (op code 4 with "{}") that reached the server for the match.
    std::size_t Resyncs(const std::string& matchId) {
        // The whole message is compared, so another op code or another match does not count. The
        // data is the string "{}", not an empty object; the order of the keys does not matter.
        const nlohmann::json resync = {{"matchId", matchId}, {"opCode", 4}, {"data", "{}"}};
        std::size_t count = 0;
        for (const auto& sent : relay.SocketMessages("match_data_send")) count += sent == resync;
        return count;
    }

    // Creates the room without joining it; the tests pass the returned id to JoinMatchAsync. Two
    // players give one_vs_one, any other number gives four_player.
    std::string CreateRoom(int players = 2) {
        return client
            .Await(client.Quorvi().CreatePrivateRoomAsync(
                players, players == 2 ? "one_vs_one" : "four_player", false))
            .matchId;
    }

    // The order matters: the relay needs the server's port and the client needs the server, and on
    // destruction the client goes first.
    TestServer server;
    RecordingRelay relay;
    ClientApp client;
};

TEST_F(MatchSessionTest, JoinPersistsAndLeaveClears) {
    Observed observed(client.Quorvi(), client.Realtime());
    const std::string matchId = CreateRoom();
    const JoinedMatch joined = client.Await(client.Quorvi().JoinMatchAsync(matchId));
    EXPECT_EQ(joined.matchId, matchId);
    EXPECT_EQ(joined.self.userId, client.Quorvi().Session()->UserId());
    EXPECT_EQ(client.Quorvi().CurrentMatch()->matchId, matchId);
    EXPECT_EQ(client.Store().GetString(QuorviGameService::ActiveMatchKey), matchId);
    // One event for creating and joining together, so creating the room alone raises no
    // MatchJoined.
    EXPECT_EQ(observed.joinedCount, 1);

    client.Await(client.Quorvi().LeaveCurrentMatchAsync());
    EXPECT_EQ(client.Quorvi().CurrentMatch(), nullptr);
    // With the key gone, the next start has no match to rejoin.
    EXPECT_FALSE(client.Store().Has(QuorviGameService::ActiveMatchKey));
}

TEST_F(MatchSessionTest, LeaveClearsTheMatchEvenWhenTheServerCallFails) {
    client.Await(client.Quorvi().JoinMatchAsync(CreateRoom()));
    server.Stop();
    // Waits until the client has noticed the loss, so the leave below runs on a socket known to be
    // closed.
    ASSERT_TRUE(client.PumpUntil([&] { return !client.Quorvi().Socket()->IsConnected(); }));
    // The failure is passed to the caller, yet the match and its stored id are cleared all the
    // same. Otherwise a player who left while offline would be put back into the match at the next
    // start.
    EXPECT_THROW(client.Await(client.Quorvi().LeaveCurrentMatchAsync()), std::exception);
    EXPECT_EQ(client.Quorvi().CurrentMatch(), nullptr);
    EXPECT_FALSE(client.Store().Has(QuorviGameService::ActiveMatchKey));
}

TEST_F(MatchSessionTest, JoinFailurePropagatesAndKeepsNoMatch) {
    EXPECT_THROW(client.Await(client.Quorvi().JoinMatchAsync("m_unknown")), std::exception);
    EXPECT_EQ(client.Quorvi().CurrentMatch(), nullptr);
    // An id stored before the server accepted the join would make the next start try the refused
    // match again.
    EXPECT_FALSE(client.Store().Has(QuorviGameService::ActiveMatchKey));
}

// A run killed inside a match leaves its id behind; the next start joins it again and asks
// for a full snapshot. A stored match the server refuses is forgotten.
TEST(MatchRestoreTest, RestartRejoinsTheStoredMatchOrClearsARefusedOne) {
    TestServer server;
    const auto folder = NewClientFolder();
    std::string matchId;
    {
        ClientApp first(server, folder);
        first.Await(first.Quorvi().InitializeAsync());
        matchId =
            first.Await(first.Quorvi().CreatePrivateRoomAsync(2, "one_vs_one", false)).matchId;
        // The client is destroyed without LeaveCurrentMatchAsync, which is what leaves the id in
        // the store.
        first.Await(first.Quorvi().JoinMatchAsync(matchId));
    }
    {
        RecordingRelay relay(server.Port());
        ClientApp second(server, folder);
        second.Quorvi().Configure(server.PlainSettings(relay.Port()));
        // Observed is created before InitializeAsync because the rejoin, and with it MatchJoined,
        // is part of the start.
        Observed observed(second.Quorvi(), second.Realtime());
        second.Await(second.Quorvi().InitializeAsync());
        const nlohmann::json resync = {{"matchId", matchId}, {"opCode", 4}, {"data", "{}"}};
        ASSERT_TRUE(
            second.PumpUntil([&] { return !relay.SocketMessages("match_data_send").empty(); }));
        // Comparing the whole list also proves that the resync was sent once and that no other
        // match data went out.
        EXPECT_EQ(relay.SocketMessages("match_data_send"), std::vector<nlohmann::json>{resync});
        ASSERT_NE(second.Quorvi().CurrentMatch(), nullptr);
        EXPECT_EQ(second.Quorvi().CurrentMatch()->matchId, matchId);
        EXPECT_EQ(observed.joinedCount, 1);
        ASSERT_TRUE(second.PumpUntil([&] { return second.Realtime().LastSnapshot() != nullptr; }));
        // Replaces the id with one the server does not know. This has to come after the rejoin,
        // which belongs to the real id, and the flush puts it on disk for the third client.
        second.Store().SetString(QuorviGameService::ActiveMatchKey, "m_ended_meanwhile");
        second.Store().Flush();
    }
    {
        ClientApp third(server, folder);
        third.Await(third.Quorvi().InitializeAsync());
        // The refused rejoin does not make the start itself fail.
        EXPECT_TRUE(third.Quorvi().Initialized());
        EXPECT_EQ(third.Quorvi().CurrentMatch(), nullptr);
        EXPECT_FALSE(third.Store().Has(QuorviGameService::ActiveMatchKey));
    }
    std::filesystem::remove_all(folder);
}

// The server goes down in a started match: ConnectionLost, attempts after 1, 2 and 4
// seconds (the first two fail while it is down), then rejoin, resync, ConnectionRestored.
TEST_F(MatchSessionTest, ReconnectLoopRejoinsAfterTheServerDropsTheSocket) {
    const std::string matchId = CreateRoom();
    client.Await(client.Quorvi().JoinMatchAsync(matchId));
    Peer peer(client, server, "peer-device-reconnect");
    peer.Join(matchId);
    // The match has started once both players are in. Observed is created after this, so the first
    // join and its snapshots are not counted.
    ASSERT_TRUE(client.PumpUntil([&] {
        const MatchSnapshot* snapshot = client.Realtime().LastSnapshot();
        return snapshot && snapshot->started;
    }));

    Observed observed(client.Quorvi(), client.Realtime());
    engine::LogCapture log;
    server.Stop();
    ASSERT_TRUE(client.PumpUntil([&] { return !observed.lostReasons.empty(); }));

    // Each wait is checked from both sides: 0.9 seconds bring no attempt and 0.1 more bring the
    // first, then 1.9 + 0.1 the second and 3.9 + 0.1 the third. A wait starts when the attempt
    // before it has failed, so the failure has to be seen in the log before time is advanced
    // again.
    client.Advance(0.9);
    client.Settle();
    EXPECT_EQ(Count(log, "Reconnect attempt failed: "), 0u);
    client.Advance(0.1);
    ASSERT_TRUE(client.PumpUntil([&] { return Count(log, "Reconnect attempt failed: ") == 1; }));
    client.Advance(1.9);
    client.Settle();
    EXPECT_EQ(Count(log, "Reconnect attempt failed: "), 1u);
    client.Advance(0.1);
    ASSERT_TRUE(client.PumpUntil([&] { return Count(log, "Reconnect attempt failed: ") == 2; }));

    // The relay keeps the port it was given at the start, so the server has to come back on the
    // same one. Its return alone triggers nothing: the client still waits out its four seconds.
    server.Start();
    client.Advance(3.9);
    client.Settle();
    EXPECT_EQ(observed.readyCount, 0);
    client.Advance(0.1);
    ASSERT_TRUE(client.PumpUntil([&] { return observed.restoredCount == 1; }));
    EXPECT_EQ(observed.readyCount, 1);
    EXPECT_EQ(observed.joinedCount, 1);
    EXPECT_EQ(client.Quorvi().CurrentMatch()->matchId, matchId);
    ASSERT_TRUE(client.PumpUntil([&] { return observed.snapshotCount >= 1; }));
    // Two joins were sent, the original one and the rejoin, while joinedCount is 1 because
    // Observed was created between them.
    EXPECT_EQ(relay.SocketMessages("match_join").size(), 2u);
    EXPECT_TRUE(client.PumpUntil([&] { return Resyncs(matchId) == 1; }));
    EXPECT_EQ(observed.lostReasons.size(), 1u);
    EXPECT_EQ(Count(log, "Reconnect attempt failed: "), 2u);
}

// Five failed attempts are reported once; attempts then go on at the last wait, and the
// one after the server is back reconnects.
TEST_F(MatchSessionTest, AfterFiveFailedAttemptsTheLossIsReportedAndAttemptsGoOn) {
    Observed observed(client.Quorvi(), client.Realtime());
    int failedReports = 0;
    engine::EventSubscription<> failed(client.Quorvi().ReconnectAttemptsFailed,
                                       [&] { ++failedReports; });
    engine::LogCapture log;
    server.Stop();
    ASSERT_TRUE(client.PumpUntil([&] { return !observed.lostReasons.empty(); }));
    // Advances by one wait and succeeds when exactly one more failure is logged. Two failures in
    // one frame would step over the expected count and make it fail.
    auto failAttempt = [&](double wait) {
        const std::size_t before = Count(log, "Reconnect attempt failed: ");
        client.Advance(wait);
        return client.PumpUntil(
            [&] { return Count(log, "Reconnect attempt failed: ") == before + 1; });
    };
    // The check at the head of each pass shows that no failure before the last one raises the
    // report.
    for (const double wait : QuorviGameService::ReconnectWaits) {
        EXPECT_EQ(failedReports, 0);
        ASSERT_TRUE(failAttempt(wait));
    }
    EXPECT_EQ(failedReports, 1);
    // A sixth failure, after the last wait once more, must not repeat the report.
    ASSERT_TRUE(failAttempt(QuorviGameService::ReconnectWaits.back()));
    EXPECT_EQ(failedReports, 1);

    server.Start();
    client.Advance(QuorviGameService::ReconnectWaits.back() - 0.1);
    client.Settle();
    EXPECT_EQ(observed.readyCount, 0);
    client.Advance(0.1);
    ASSERT_TRUE(client.PumpUntil([&] { return observed.readyCount == 1; }));
    // A loop still running would try again within this time. The count stays at 6, five failures
    // from the waits and one after them, and no second socket is opened.
    client.Advance(100);
    client.Settle();
    EXPECT_EQ(Count(log, "Reconnect attempt failed: "), 6u);
    EXPECT_EQ(observed.readyCount, 1);
}

// RETRY tries at once: a failure is reported again, and once the server is back the match
// is rejoined without waiting for the next background attempt.
TEST_F(MatchSessionTest, RetryTriesAtOnceAndRejoinsTheMatch) {
    const std::string matchId = CreateRoom();
    client.Await(client.Quorvi().JoinMatchAsync(matchId));
    Peer peer(client, server, "peer-device-retry");
    peer.Join(matchId);
    ASSERT_TRUE(client.PumpUntil([&] {
        const MatchSnapshot* snapshot = client.Realtime().LastSnapshot();
        return snapshot && snapshot->started;
    }));
    Observed observed(client.Quorvi(), client.Realtime());
    int failedReports = 0;
    engine::EventSubscription<> failed(client.Quorvi().ReconnectAttemptsFailed,
                                       [&] { ++failedReports; });
    engine::LogCapture log;
    server.Stop();
    ASSERT_TRUE(client.PumpUntil([&] { return !observed.lostReasons.empty(); }));
    // No time is advanced before the retry, so the failure cannot come from the background attempt
    // due after one second. A single failed retry is reported, without the five failures the
    // background loop needs.
    client.Quorvi().RetryConnectionNow();
    ASSERT_TRUE(client.PumpUntil([&] { return failedReports == 1; }));
    EXPECT_EQ(Count(log, "Reconnect attempt failed: "), 1u);

    server.Start();
    client.Quorvi().RetryConnectionNow();
    // Again no Advance: the second retry alone has to bring the match back.
    ASSERT_TRUE(client.PumpUntil([&] { return observed.restoredCount == 1; }));
    EXPECT_EQ(client.Quorvi().CurrentMatch()->matchId, matchId);
    EXPECT_EQ(failedReports, 1);
    EXPECT_TRUE(client.PumpUntil([&] { return Resyncs(matchId) == 1; }));
}

// Without a match the loop only brings the socket back.
TEST_F(MatchSessionTest, SocketClosedWithoutAMatchReconnectsOnlyTheSocket) {
    Observed observed(client.Quorvi(), client.Realtime());
    // A second socket of the same user makes the server drop the service's own one while the
    // server itself stays up, so the first attempt can succeed.
    RealtimeSocket intruder(server.ClientSettings());
    client.Await(intruder.ConnectAsync(*client.Quorvi().Session()));
    ASSERT_TRUE(client.PumpUntil([&] { return !observed.lostReasons.empty(); }));
    client.Advance(1);
    ASSERT_TRUE(client.PumpUntil([&] { return observed.readyCount == 1; }));
    client.Settle();
    EXPECT_TRUE(client.Quorvi().Socket()->IsConnected());
    // ConnectionRestored belongs to a regained match, so a socket that comes back without one
    // raises just SocketReady.
    EXPECT_EQ(observed.restoredCount, 0);
    EXPECT_EQ(observed.joinedCount, 0);
}

TEST_F(MatchSessionTest, QuittingClosesTheSocketAndStartsNoLoop) {
    Observed observed(client.Quorvi(), client.Realtime());
    client.Quorvi().OnApplicationQuit();
    // Quitting still reports the loss; what must not follow is a reconnect. The first attempt
    // would be due after one second, well inside the 30 advanced below.
    ASSERT_TRUE(client.PumpUntil([&] { return !observed.lostReasons.empty(); }));
    client.Advance(30);
    client.Settle();
    EXPECT_EQ(observed.readyCount, 0);
    EXPECT_FALSE(client.Quorvi().Socket()->IsConnected());
}

TEST_F(MatchSessionTest, ResumeFromTheBackground) {
    Observed observed(client.Quorvi(), client.Realtime());
    // No match and no stored id: only the socket is checked.
    client.Quorvi().OnApplicationPause(false);
    client.Quorvi().OnApplicationFocus(true);
    client.Settle();
    // The socket was healthy, so the check opened no new one.
    EXPECT_EQ(observed.readyCount, 0);
    EXPECT_EQ(observed.joinedCount, 0);

    // Inside a match with a healthy socket: the match is joined again and resynced.
    const std::string matchId = CreateRoom();
    client.Await(client.Quorvi().JoinMatchAsync(matchId));
    // An ordinary join asks for no resync, so the extra snapshot expected below has to come from
    // the resume.
    EXPECT_EQ(Resyncs(matchId), 0u);
    ASSERT_TRUE(client.PumpUntil([&] { return observed.snapshotCount == 1; }));
    // The pause goes through the engine this time, which also covers the path from the engine to
    // the service. Waiting for the first snapshot beforehand keeps it apart from the one after the
    // resume.
    client.Engine().SetApplicationPaused(true);
    client.Engine().SetApplicationPaused(false);
    ASSERT_TRUE(client.PumpUntil([&] { return observed.restoredCount == 1; }));
    // The first join and the one made on resume; the socket is kept, so readyCount stays at zero
    // at the end.
    EXPECT_EQ(observed.joinedCount, 2);
    ASSERT_TRUE(client.PumpUntil(
        [&] { return observed.snapshotCount >= 2 && observed.acceptedCount == 1; }));
    EXPECT_EQ(observed.readyCount, 0);
}

}  // namespace
}  // namespace velmora::networking::testing
