/*
 * Calls the game service's remote procedures and the client library's friend, notification and
 * linking calls, and checks the exact HTTP requests that result. The client talks to a test server
 * through a recording relay: a test clears the recording, awaits one call and reads back the
 * single request, so the clearing has to come right before the call. Tables pair calls with the
 * path and body they must produce. Other tests look at the answers, at the wallet announcements
 * made from them, and at the refresh of a session that is about to expire.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "networking/client/game_server_error.hpp"
#include "protocol/achievement_records.hpp"
#include "protocol/bootstrap_records.hpp"
#include "protocol/chest_records.hpp"
#include "protocol/event_records.hpp"
#include "protocol/home_records.hpp"
#include "protocol/mission_records.hpp"
#include "protocol/profile_records.hpp"
#include "protocol/push_records.hpp"
#include "protocol/report_records.hpp"
#include "protocol/room_records.hpp"
#include "protocol/season_records.hpp"
#include "protocol/store_records.hpp"
#include "protocol/tournament_records.hpp"
#include "protocol/voice_ticket_records.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/peer.hpp"
#include "tests/networking/support/recording_relay.hpp"

namespace velmora::networking::testing {
namespace {

// The service's traffic goes through a relay that records what the server receives.
class RpcCatalogueTest : public ::testing::Test {
  protected:
    // The relay's port must be set before InitializeAsync, or the service would keep talking to
    // the server directly. Initialization itself may leave requests in the recording, so tests
    // clear it before they count.
    RpcCatalogueTest() : relay(server.Port()), client(server) {
        client.Quorvi().Configure(server.PlainSettings(relay.Port()));
        client.Await(client.Quorvi().InitializeAsync());
    }

    // The one remote procedure call that reached the server since `Clear`.
    RecordedRequest OnlyCall() {
        // Works on a copy of the matching requests. A wrong count marks the test as failed but
        // does not stop it, because the ASSERT macros cannot be used in a function that returns a
        // value.
        std::vector<RecordedRequest> calls;
        for (auto& request : relay.Requests()) {
            if (request.method != "WS") calls.push_back(request);
        }
        EXPECT_EQ(calls.size(), 1u);
        // The empty record avoids calling back() on an empty vector; the caller's comparisons then
        // fail in the normal way.
        return calls.empty() ? RecordedRequest{} : calls.back();
    }

    // Built in this order because each needs the one before it, and destroyed in reverse, so the
    // client closes before the relay and the server.
    TestServer server;
    RecordingRelay relay;
    ClientApp client;
};

TEST_F(RpcCatalogueTest, EveryProcedureSendsItsBody) {
    QuorviGameService& quorvi = client.Quorvi();
    // Several rows below need a real match id or room code, such as the voice tickets, the room
    // lookup and the report, so the room is created and joined before the table is built.
    const RoomRpcResponse room =
        client.Await(quorvi.CreatePrivateRoomAsync(2, "one_vs_one", false));
    client.Await(quorvi.JoinMatchAsync(room.matchId));

    using Call = std::function<engine::Task<>()>;
    // A row holds the procedure's id, which is also the last part of its path, the call to make,
    // and the exact text its body must have.
    struct Case {
        const char* id;
        Call call;
        std::string body;
    };
    // Wraps a task of whatever result type into one without a result, so calls with different
    // answer records fit the one Call type. The task is moved into the coroutine and stays alive
    // there until it finishes, and a failure still passes through the co_await to the caller.
    auto drop = [](auto task) -> engine::Task<> { co_await std::move(task); };
    // Building the table sends nothing, since each lambda makes its call only when the loop
    // invokes it. The bodies are compared as text, so the order of the fields counts too.
    // Procedures with a flag appear once for each value: true gives "premium" or "team", false
    // gives "free" or "all".
    const std::vector<Case> cases = {
        {"player_home", [&] { return drop(quorvi.GetPlayerHomeAsync()); }, "{}"},
        {"claim_daily_login", [&] { return drop(quorvi.ClaimDailyLoginAsync()); }, "{}"},
        {"claim_mission", [&] { return drop(quorvi.ClaimMissionAsync("wins_3")); },
         R"({"id":"wins_3"})"},
        {"store_catalog", [&] { return drop(quorvi.GetStoreAsync()); }, "{}"},
        {"store_purchase", [&] { return drop(quorvi.PurchaseStoreItemAsync("pawn_ember")); },
         R"({"itemId":"pawn_ember"})"},
        {"store_equip", [&] { return drop(quorvi.EquipStoreItemAsync("pawn_ember")); },
         R"({"itemId":"pawn_ember"})"},
        {"season_status", [&] { return drop(quorvi.GetSeasonStatusAsync()); }, "{}"},
        {"season_claim", [&] { return drop(quorvi.ClaimSeasonTierAsync(3, true)); },
         R"({"tier":3,"track":"premium"})"},
        {"season_claim", [&] { return drop(quorvi.ClaimSeasonTierAsync(4, false)); },
         R"({"tier":4,"track":"free"})"},
        {"bootstrap", [&] { return drop(quorvi.GetBootstrapAsync()); }, "{}"},
        {"tournament_status", [&] { return drop(quorvi.GetTournamentStatusAsync()); }, "{}"},
        {"tournament_register", [&] { return drop(quorvi.RegisterTournamentAsync()); }, "{}"},
        {"tournament_unregister", [&] { return drop(quorvi.UnregisterTournamentAsync()); }, "{}"},
        {"events_status", [&] { return drop(quorvi.GetEventsStatusAsync()); }, "{}"},
        {"achievements_status", [&] { return drop(quorvi.GetAchievementsStatusAsync()); }, "{}"},
        {"achievement_claim", [&] { return drop(quorvi.ClaimAchievementAsync("first_win")); },
         R"({"id":"first_win"})"},
        {"chests_status", [&] { return drop(quorvi.GetChestsStatusAsync()); }, "{}"},
        {"chest_claim", [&] { return drop(quorvi.ClaimChestAsync("victory")); },
         R"({"type":"victory"})"},
        {"push_register",
         [&] { return drop(quorvi.RegisterPushTokenAsync("tok", "android", "English")); },
         R"({"token":"tok","platform":"android","appVersion":"1.0.0","locale":"English"})"},
        {"push_unregister", [&] { return drop(quorvi.UnregisterPushTokenAsync("tok")); },
         R"({"token":"tok"})"},
        {"push_status", [&] { return drop(quorvi.GetPushStatusAsync()); }, "{}"},
        {"profile_get", [&] { return drop(quorvi.GetProfileAsync()); }, "{}"},
        {"profile_update", [&] { return drop(quorvi.UpdateProfileAsync("Nadia", "", "sa", "*")); },
         R"({"displayName":"Nadia","avatarUrl":"","country":"sa","flag":"*"})"},
        {"create_private_room",
         [&] { return drop(quorvi.CreatePrivateRoomAsync(4, "four_player", true)); },
         R"({"players":4,"mode":"four_player","quick":true})"},
        {"join_room_by_code",
         [&] { return drop(quorvi.FindRoomByCodeAsync(" x" + room.roomCode)); },
         R"({"code":" x)" + room.roomCode + R"("})"},
        {"voice_ticket", [&] { return drop(quorvi.RequestVoiceTicketAsync(room.matchId, true)); },
         R"({"matchId":")" + room.matchId + R"(","scope":"team"})"},
        {"voice_ticket", [&] { return drop(quorvi.RequestVoiceTicketAsync(room.matchId, false)); },
         R"({"matchId":")" + room.matchId + R"(","scope":"all"})"},
        {"report_player",
         [&] {
             return drop(quorvi.ReportPlayerAsync(room.matchId, "u_x", "chat_abuse",
                                                  "Reported from in-match chat."));
         },
         R"({"matchId":")" + room.matchId +
             R"(","targetUserId":"u_x","category":"chat_abuse","details":"Reported from in-match chat."})"},
    };
    for (const Case& c : cases) {
        // The body is part of the trace because an id such as "season_claim" occurs in more than
        // one row.
        SCOPED_TRACE(std::string(c.id) + " " + c.body);
        // Removes the request of the previous row, which OnlyCall would otherwise count as a
        // second one.
        relay.Clear();
        // A refusal by the server is acceptable here, since the request has already gone out by
        // then and can still be compared. Other exceptions, such as the timeout thrown by Await,
        // are not caught and fail the test.
        try {
            client.Await(c.call());
        } catch (const GameServerError& error) {
            // A room code with a stray letter finds no room; a new player's claims of
            // made-up or unearned rewards, leaving a tournament they never entered, and a
            // report against someone who did not play, are refused by the procedures
            // themselves.
            static const std::set<std::string> known = {
                "not_registered",        "room_not_found",     "mission_not_found",
                "tier_locked",           "premium_required",   "chest_not_ready",
                "achievement_not_found", "target_not_in_match"};
            EXPECT_TRUE(known.count(error.Code()) == 1) << error.Code() << ": " << error.what();
        }
        const RecordedRequest call = OnlyCall();
        EXPECT_EQ(call.method, "POST");
        // For the id "player_home" the target must be "/v1/rpc/player_home"; the full target is
        // compared, so an added query string would fail the row.
        EXPECT_EQ(call.target, std::string("/v1/rpc/") + c.id);
        EXPECT_EQ(call.body, c.body);
    }
}

// A purchase and a claim each cost their one call: the balance they leave comes with the
// answer and is announced from it; an answer without a wallet announces nothing.
TEST_F(RpcCatalogueTest, AnswersThatMoveTheWalletAnnounceTheBalanceTheyCarry) {
    QuorviGameService& quorvi = client.Quorvi();
    // Declared before the subscription so that it outlives the handler that writes to it.
    std::vector<WalletSnapshot> announced;
    engine::EventSubscription<const WalletSnapshot&> wallet(
        quorvi.WalletChanged, [&](const WalletSnapshot& w) { announced.push_back(w); });
    // Reading the profile announces a balance as well, which accounts for the first entry. This
    // wallet is the starting point for the sums below.
    const ProfileResponse profile = client.Await(quorvi.GetProfileAsync());
    ASSERT_TRUE(profile.wallet);
    ASSERT_EQ(announced.size(), 1u);

    relay.Clear();
    const StoreResponse bought = client.Await(quorvi.PurchaseStoreItemAsync("pawn_ember"));
    // OnlyCall also proves that no second request was made to fetch the new balance.
    EXPECT_EQ(OnlyCall().target, "/v1/rpc/store_purchase");
    ASSERT_EQ(announced.size(), 2u);
    // The item costs 150 coins and no gems: a player with 500 coins before, for example, must have
    // 350 announced.
    EXPECT_EQ(announced.back().coins, profile.wallet->coins - 150);
    EXPECT_EQ(announced.back().gems, profile.wallet->gems);
    EXPECT_EQ(bought.wallet->coins, announced.back().coins);

    relay.Clear();
    const DailyLoginResponse daily = client.Await(quorvi.ClaimDailyLoginAsync());
    EXPECT_EQ(OnlyCall().target, "/v1/rpc/claim_daily_login");
    ASSERT_EQ(announced.size(), 3u);
    EXPECT_GT(daily.coins, 0);
    // Both changes are counted from the first balance. With 500 coins at the start and a reward of
    // 50, the announced value is 500 - 150 + 50 = 400. The reward is taken from the answer, so the
    // test holds for any amount above zero.
    EXPECT_EQ(announced.back().coins, profile.wallet->coins - 150 + daily.coins);

    client.Await(quorvi.GetSeasonStatusAsync());
    EXPECT_EQ(announced.size(), 3u);
}

TEST_F(RpcCatalogueTest, AnswersAreReadIntoTheirRecords) {
    QuorviGameService& quorvi = client.Quorvi();
    const ProfileResponse updated = client.Await(quorvi.UpdateProfileAsync("Nadia", "", "sa", ""));
    EXPECT_EQ(updated.displayName, "Nadia");
    // The table of bodies above shows "sa" leaving the client unchanged, so the change to upper
    // case happens after the request has been sent.
    EXPECT_EQ(updated.country, "SA");
    EXPECT_EQ(client.Await(quorvi.GetProfileAsync()).userId, quorvi.Session()->UserId());

    const RoomRpcResponse room =
        client.Await(quorvi.CreatePrivateRoomAsync(2, "one_vs_one", false));
    EXPECT_EQ(room.roomCode.size(), 6u);
    EXPECT_EQ(client.Await(quorvi.FindRoomByCodeAsync(room.roomCode)).matchId, room.matchId);

    client.Await(quorvi.JoinMatchAsync(room.matchId));
    // The reported player has to join the match for real; a report against somebody outside it is
    // refused with "target_not_in_match" instead of being recorded.
    Peer peer(client, server, "peer-device-reported");
    peer.Join(room.matchId);
    EXPECT_FALSE(
        client.Await(quorvi.ReportPlayerAsync(room.matchId, peer.UserId(), "chat_abuse", "x"))
            .duplicate);
    // Repeating the same report is not an error: the call succeeds again, and only the flag in the
    // answer tells it from the first.
    EXPECT_TRUE(
        client.Await(quorvi.ReportPlayerAsync(room.matchId, peer.UserId(), "chat_abuse", "x"))
            .duplicate);

    // An answer record without fields takes any payload.
    client.Await(quorvi.GetPushStatusAsync());
    // The raw text shows that the payload does have a field, so the typed call just before has
    // accepted content that its record does not declare.
    EXPECT_NE(client.Await(quorvi.CallRpcAsync("push_status", "{}")).find("\"registered\""),
              std::string::npos);
}

}  // namespace
}  // namespace velmora::networking::testing

namespace velmora::networking::testing {
namespace {

// The friends, notifications and account-linking calls reach their endpoints; this server
// answers the listings, finds no user "u_1" or "nadia", and offers no account linking.
TEST_F(RpcCatalogueTest, SocialAndLinkingCallsReachTheirEndpoints) {
    GameServerClient& library = *client.Quorvi().Client();
    // The library takes the session as an argument of each call, and the shared pointer keeps this
    // one alive for the whole table.
    const auto session = client.Quorvi().SharedSession();
    using Call = std::function<engine::Task<>()>;
    // These rows also fix the outcome. A refusal must match both status and code, while for an
    // answered call the code is not looked at.
    struct Case {
        Call call;
        const char* method;
        const char* target;
        std::string body;
        int status;  // 200: answered
        const char* code;
    };
    // Needed for the two listings, which return a result; the other calls already give a task
    // without one and fit Call directly.
    auto drop = [](auto task) -> engine::Task<> { co_await std::move(task); };
    // The GET rows have an empty body and put their parameters into the query, as in "?limit=20",
    // while the POST rows carry JSON. Deleting the notification "n_1" is answered with 200, unlike
    // the friend calls for "u_1", which end in 404.
    const std::vector<Case> cases = {
        {[&] { return drop(library.ListFriendsAsync(session)); }, "GET", "/v1/friend", "", 200, ""},
        {[&] { return library.AddFriendsAsync(session, {"u_1"}, {"nadia"}); }, "POST", "/v1/friend",
         R"({"ids":["u_1"],"usernames":["nadia"]})", 404, "user_not_found"},
        {[&] { return library.DeleteFriendsAsync(session, {"u_1"}); }, "POST", "/v1/friend/delete",
         R"({"ids":["u_1"]})", 404, "user_not_found"},
        {[&] { return library.BlockFriendsAsync(session, {"u_1"}); }, "POST", "/v1/friend/block",
         R"({"ids":["u_1"]})", 404, "user_not_found"},
        {[&] { return drop(library.ListNotificationsAsync(session, 20)); }, "GET",
         "/v1/notification?limit=20", "", 200, ""},
        {[&] { return library.DeleteNotificationsAsync(session, {"n_1"}); }, "POST",
         "/v1/notification/delete", R"({"ids":["n_1"]})", 200, ""},
        {[&] { return client.Quorvi().LinkGoogleAsync("google-access"); }, "POST",
         "/v1/account/link/google", R"({"token":"google-access"})", 501, "not_configured"},
        {[&] { return client.Quorvi().LinkAppleAsync("apple-identity"); }, "POST",
         "/v1/account/link/apple", R"({"token":"apple-identity"})", 501, "not_configured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        relay.Clear();
        try {
            client.Await(c.call());
            // Reached only if the call did not throw, so a row that expects 404 or 501 fails here
            // when the server answers normally.
            EXPECT_EQ(c.status, 200) << "the server answered";
        } catch (const GameServerError& error) {
            EXPECT_EQ(error.Code(), c.code) << error.what();
            EXPECT_EQ(error.Status(), c.status);
        }
        // The request is checked after a refusal as well, so a wrong path or body cannot hide
        // behind an expected error.
        const RecordedRequest call = OnlyCall();
        EXPECT_EQ(call.method, c.method);
        EXPECT_EQ(call.target, c.target);
        EXPECT_EQ(call.body, c.body);
    }
}

// A session that would expire within five minutes is refreshed before the call.
TEST(SessionRefreshTest, AuthenticatedSessionIsRefreshedBeforeACallWhenItExpiresSoon) {
    // This test needs its own server because the session length is set when the server is built.
    // With 120 seconds against a limit of 300, even a session just issued is due for a refresh.
    TestServer server([](server::ServerConfig& config) { config.SessionSeconds = 120; });
    RecordingRelay relay(server.Port());
    ClientApp client(server);
    client.Quorvi().Configure(server.PlainSettings(relay.Port()));
    client.Await(client.Quorvi().InitializeAsync());
    // Copied before the call, because the refresh must present this token and the service may hold
    // a different one afterwards.
    const std::string firstRefresh = client.Quorvi().Session()->RefreshToken();

    relay.Clear();
    client.Await(client.Quorvi().GetProfileAsync());
    const auto requests = relay.Requests();
    // The test stops here on any other count, since the lines below index both entries. Their
    // order matters: first the refresh, then the call that needed it.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/v1/account/session/refresh");
    EXPECT_EQ(requests[0].body, R"({"refreshToken":")" + firstRefresh + R"("})");
    EXPECT_EQ(requests[1].target, "/v1/rpc/profile_get");
}

}  // namespace
}  // namespace velmora::networking::testing
