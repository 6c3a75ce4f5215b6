/*
 * Checks how a matchmaking search is queued, widened, cancelled and turned into a joined match.
 * StartMatchmakingAsync queues a first ticket; after set waits the service removes it and queues
 * another with a wider query, until the stages run out, the search is cancelled or a match is
 * formed. The tests step through the waits with Advance, read the tickets and queries from the
 * relay, and collect each stage with its skill window from MatchmakingStageChanged. After each
 * widening AwaitTickets has to run before time moves on, because the next wait starts when the new
 * ticket has been answered.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log_capture.hpp"
#include "protocol/profile_records.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/peer.hpp"
#include "tests/networking/support/recording_relay.hpp"

namespace velmora::networking::testing {
namespace {

using Stage = std::pair<int, int>;

class MatchmakingTest : public ::testing::Test {
  protected:
    // The stage subscription is made last, once the client is initialized; every search starts
    // after it, so its first stage is recorded too.
    MatchmakingTest() : relay(server.Port()), client(server) {
        client.Quorvi().Configure(server.PlainSettings(relay.Port()));
        client.Await(client.Quorvi().InitializeAsync());
        stageSubscription = engine::EventSubscription<int, int>(
            client.Quorvi().MatchmakingStageChanged,
            [this](int stage, int window) { stages.emplace_back(stage, window); });
    }

    // Frames until the `count`th ticket is queued: the server answered it, and the widening
    // waits for its next stage from this instant.
    void AwaitTickets(std::size_t count) {
        // A query seen by the relay is not enough, since the server may not have answered it yet
        // and the active ticket may still be the old one; hence the comparison with lastTicket.
        // ASSERT_TRUE needs a void function, and a failure leaves this helper, not the test that
        // called it.
        ASSERT_TRUE(client.PumpUntil([&] {
            const MatchmakerTicket* active = client.Quorvi().ActiveMatchmakerTicket();
            return Queries().size() == count && active && active->ticket != lastTicket;
        }));
        lastTicket = client.Quorvi().ActiveMatchmakerTicket()->ticket;
    }

    // Starts a search and remembers its ticket, which AwaitTickets needs to tell the next one from
    // it. The mode is taken by value because a coroutine may still use it after the caller's
    // expression has ended.
    engine::Task<MatchmakerTicket> Start(int players, std::string mode, bool ranked) {
        auto ticket =
            co_await client.Quorvi().StartMatchmakingAsync(players, std::move(mode), ranked);
        lastTicket = ticket.ticket;
        co_return ticket;
    }

    std::vector<std::string> Queries() {
        std::vector<std::string> queries;
        for (const auto& add : relay.SocketMessages("matchmaker_add"))
            queries.push_back(add["query"]);
        return queries;
    }

    TestServer server;
    RecordingRelay relay;
    ClientApp client;
    // Declared before the subscription, so the list outlives the handler that appends to it.
    std::vector<Stage> stages;
    std::string lastTicket;
    engine::EventSubscription<int, int> stageSubscription;
};

TEST_F(MatchmakingTest, RankedSearchWidensAt8_16And26Seconds) {
    // The SA set here appears in the queries below as the region mena.
    client.Await(client.Quorvi().UpdateProfileAsync("", "", "SA", ""));
    client.Await(Start(2, "one_vs_one", true));
    EXPECT_EQ(stages, (std::vector<Stage>{{0, 75}}));

    // 7.9 + 0.1 reach the stage at 8 seconds, 8 more the one at 16 and 10 more the one at 26. The
    // 60 seconds after that show that no further stage follows.
    client.Advance(7.9);
    client.Settle();
    EXPECT_EQ(stages.size(), 1u);
    client.Advance(0.1);
    AwaitTickets(2);
    client.Advance(8);
    AwaitTickets(3);
    client.Advance(10);
    AwaitTickets(4);
    client.Advance(60);
    client.Settle();

    // The second number is the distance from the player's skill of 1000: 75 gives 925 to 1075, 150
    // gives 850 to 1150, 300 gives 700 to 1300. With -1 the skill terms are left out and just the
    // head of the query remains.
    EXPECT_EQ(stages, (std::vector<Stage>{{0, 75}, {1, 150}, {2, 300}, {3, -1}}));
    const std::string head =
        "+properties.mode:one_vs_one +properties.queue:ranked properties.region:mena^3";
    EXPECT_EQ(Queries(), (std::vector<std::string>{
                             head + " +properties.skill:>=925 +properties.skill:<=1075",
                             head + " +properties.skill:>=850 +properties.skill:<=1150",
                             head + " +properties.skill:>=700 +properties.skill:<=1300", head}));
    // Four tickets but three removals: each ticket is removed to make room for the next, and the
    // last stays queued.
    EXPECT_EQ(relay.SocketMessages("matchmaker_remove").size(), 3u);
    const auto first = relay.SocketMessages("matchmaker_add").front();
    EXPECT_EQ(first["minCount"], 2);
    EXPECT_EQ(first["maxCount"], 2);
    EXPECT_EQ(
        first["stringProperties"],
        (nlohmann::json{
            {"mode", "one_vs_one"}, {"queue", "ranked"}, {"ranked", "true"}, {"region", "mena"}}));
    EXPECT_EQ(first["numericProperties"]["skill"], 1000);
}

TEST_F(MatchmakingTest, CasualSearchRequeuesOnceAfter6Seconds) {
    client.Await(Start(4, "four_player", false));
    client.Advance(6);
    AwaitTickets(2);
    client.Advance(60);
    client.Settle();
    // A casual search has no skill window at either stage, so the second ticket repeats the first
    // query unchanged.
    EXPECT_EQ(stages, (std::vector<Stage>{{0, -1}, {1, -1}}));
    const std::string query = "+properties.mode:four_player +properties.queue:casual";
    EXPECT_EQ(Queries(), (std::vector<std::string>{query, query}));
    EXPECT_EQ(relay.SocketMessages("matchmaker_add").front()["maxCount"], 4);
}

TEST_F(MatchmakingTest, CancelRemovesTheTicketAndQueuesNothingMore) {
    const MatchmakerTicket ticket = client.Await(Start(2, "one_vs_one", true));
    // Three seconds are short of the first widening at 8, so the ticket to be removed is still the
    // first one.
    client.Advance(3);
    client.Await(client.Quorvi().CancelMatchmakingAsync());
    ASSERT_EQ(relay.SocketMessages("matchmaker_remove").size(), 1u);
    EXPECT_EQ(relay.SocketMessages("matchmaker_remove").front()["ticket"], ticket.ticket);

    // Reaches past the last stage at 26 seconds, so a widening that survived the cancel would
    // show.
    client.Advance(30);
    client.Settle();
    EXPECT_EQ(stages.size(), 1u);
    EXPECT_EQ(Queries().size(), 1u);

    // The ticket is gone at the server: a ticket that would have matched it stays alone.
    Peer peer(client, server, "peer-device-cancel");
    // The peer accepts any ticket, and its mode, queue and skill of 1000 meet the required terms
    // of the cancelled search, so a ticket left behind at the server would be matched with it.
    client.Await(peer.Socket().AddMatchmakerAsync(
        "*", 2, 2, {{"mode", "one_vs_one"}, {"queue", "ranked"}}, {{"skill", 1000}}));
    client.Settle(0.5);
    EXPECT_TRUE(peer.matched.empty());
    EXPECT_EQ(client.Quorvi().CurrentMatch(), nullptr);
}

// The server reports a formed match while the widening's removal is on its way: the
// widening then queues no new ticket.
TEST_F(MatchmakingTest, MatchFormedDuringRemovalQueuesNoNewTicket) {
    engine::LogCapture log;
    client.Await(Start(2, "one_vs_one", true));
    // There is no Settle after this, because the answer to the removal must not be handled before
    // the event below is raised.
    client.Advance(8);
    // This frame's widening step has sent the removal and waits for its answer.
    client.Quorvi().Socket()->ReceivedMatchmakerMatched.Raise(
        MatchmakerMatched{.ticket = "t", .token = "expired-token", .matchId = "m_x"});
    // Lets both the removal's answer and the join made with the unusable token finish. The join
    // fails and is logged, yet the search still does not go on.
    client.Settle(0.5);
    client.Advance(30);
    client.Settle();

    EXPECT_EQ(relay.SocketMessages("matchmaker_remove").size(), 1u);
    EXPECT_EQ(stages.size(), 1u);
    EXPECT_EQ(Queries().size(), 1u);
    EXPECT_TRUE(log.Contains(spdlog::level::err, "Matchmaker join failed: "));
}

TEST_F(MatchmakingTest, MatchedHandlerJoinsAndPersistsTheMatch) {
    std::vector<std::string> joined;
    engine::EventSubscription<const JoinedMatch&> joinedSubscription(
        client.Quorvi().MatchJoined,
        [&](const JoinedMatch& match) { joined.push_back(match.matchId); });
    client.Await(client.Quorvi().StartMatchmakingAsync(2, "one_vs_one", false));

    Peer peer(client, server, "peer-device-match");
    // Mirrors the casual search started above, so that the server pairs the two tickets.
    client.Await(peer.Socket().AddMatchmakerAsync(
        "+properties.mode:one_vs_one +properties.queue:casual", 2, 2,
        {{"mode", "one_vs_one"}, {"queue", "casual"}, {"ranked", "false"}, {"region", "global"}},
        {{"skill", 1000}}));
    // The test itself does not call JoinMatchAsync; the service's handler for the matched event
    // has to do it.
    ASSERT_TRUE(client.PumpUntil([&] { return client.Quorvi().CurrentMatch() != nullptr; }));

    const std::string matchId = client.Quorvi().CurrentMatch()->matchId;
    EXPECT_FALSE(matchId.empty());
    EXPECT_EQ(joined, std::vector<std::string>{matchId});
    EXPECT_EQ(client.Store().GetString(QuorviGameService::ActiveMatchKey), matchId);
    ASSERT_EQ(relay.SocketMessages("match_join").size(), 1u);
    // A join after matchmaking carries the token the matchmaker issued.
    EXPECT_TRUE(relay.SocketMessages("match_join").front().contains("token"));

    // The widening stopped: no stage after the match.
    client.Advance(30);
    // The casual requeue would have come after 6 seconds.
    client.Settle();
    EXPECT_EQ(stages.size(), 1u);
}

}  // namespace
}  // namespace velmora::networking::testing
