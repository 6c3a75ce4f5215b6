/*
 * Uses the store as a client does, over HTTP and sockets against a running server: buying,
 * equipping, being refused, a hundred identical purchases at once, and cosmetics in match
 * snapshots. SetUp starts a server for each test, and every account comes from a device name of
 * its own. Results are read back through store_catalog, profile_get or the snapshots and not from
 * storage. A slot on its default shows the default's id in the store answer but an empty string in
 * the profile and the snapshots.
 */
#include <gtest/gtest.h>

#include <barrier>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

// These two sums must equal what the test server gives a new account, because the expected wallets
// below are worked out from them.
constexpr int kStartingCoins = 500;
constexpr int kStartingGems = 10;

class StoreIntegration : public ::testing::Test {
  protected:
    // The server has to be started first, as the client is built from its endpoint.
    void SetUp() override {
        server_.Start();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
    }

    TestUser User(const std::string& device) { return AuthenticateDevice(*http_, device); }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
    // failure the body is still returned and the test goes on.
    json Store(const TestUser& user) {
        const auto [status, body] = CallRpc(*http_, user, "store_catalog");
        EXPECT_EQ(status, 200) << body.dump();
        return body;
    }

    // Hands back the status unchecked, so the same helper serves calls that should succeed and
    // calls that should be refused.
    std::pair<int, json> Call(const TestUser& user, const std::string& id,
                              const std::string& item) {
        return CallRpc(*http_, user, id, json{{"itemId", item}}.dump());
    }

    // Declared before http_, so the client is destroyed while the server object still exists.
    TestServer server_;
    std::unique_ptr<load::HttpClient> http_;
};

// Maps each slot to its default item. It is compared whole with "equipped" in the store answer,
// and its entries are also walked to buy and equip each default.
const json kDefaults = {{"card", "card_classic"},
                        {"pawn", "pawn_classic"},
                        {"board", "board_classic"},
                        {"frame", "frame_classic"},
                        {"winEffect", "win_classic"}};

TEST_F(StoreIntegration, ANewAccountStartsWithTheDocumentedWalletAndOwnsOnlyTheDefaults) {
    const json store = Store(User("device-store-new"));
    EXPECT_EQ(store["wallet"], (json{{"coins", kStartingCoins}, {"gems", kStartingGems}}));
    // The inventory uses plural keys where "equipped" uses the singular kind. Empty lists are
    // written as json::array() because empty braces would make a JSON null.
    EXPECT_EQ(store["inventory"], (json{{"cards", {"card_classic"}},
                                        {"pawns", {"pawn_classic"}},
                                        {"boards", {"board_classic"}},
                                        {"frames", {"frame_classic"}},
                                        {"emojis", json::array()},
                                        {"stickers", json::array()},
                                        {"winEffects", {"win_classic"}}}));
    EXPECT_EQ(store["equipped"], kDefaults) << "an empty slot wears its default";
    // A lower bound, so the catalogue can grow without breaking this test.
    EXPECT_GE(store["catalog"]["items"].size(), 26u);
}

// Every equippable kind has its default item, which every account owns without buying it
// (no charge, no ledger row) and equips like any other: equipping it brings back the
// classic look, which the slot and the match snapshots hold as empty.
TEST_F(StoreIntegration, EveryDefaultItemIsOwnedAndEquipsBackTheClassicLook) {
    const TestUser user = User("device-store-defaults");
    // Fills four of the five slots with something other than the default, so that equipping the
    // default has a visible effect there. The starting wallet must cover all four purchases.
    for (const char* item : {"card_royal", "pawn_ember", "board_walnut", "frame_bronze"}) {
        ASSERT_EQ(Call(user, "store_purchase", item).first, 200) << item;
        ASSERT_EQ(Call(user, "store_equip", item).first, 200) << item;
    }
    // Read after those purchases, so only the purchases of default items in the loop could still
    // change it.
    const std::int64_t coins = Store(user)["wallet"]["coins"];
    for (const auto& [kind, id] : kDefaults.items()) {
        const auto [bought, purchase] = Call(user, "store_purchase", id);
        EXPECT_EQ(bought, 200) << purchase.dump();
        EXPECT_TRUE(purchase["alreadyOwned"]) << id;
        const auto [status, equipped] = Call(user, "store_equip", id);
        ASSERT_EQ(status, 200) << equipped.dump();
        EXPECT_EQ(equipped["equippedItemId"], id);
        EXPECT_EQ(equipped["equipped"][kind], id);
        // The store answer names the default while the profile keeps the slot empty. Storing the
        // id here instead would change what match snapshots carry.
        EXPECT_EQ(CallRpc(*http_, user, "profile_get").second["equipped"][kind], "") << kind;
    }
    const json store = Store(user);
    EXPECT_EQ(store["equipped"], kDefaults);
    EXPECT_EQ(store["wallet"]["coins"], coins) << "the defaults cost nothing";
    // JSON arrays compare in order, so the default must come before the bought pawn.
    EXPECT_EQ(store["inventory"]["pawns"], json::array({"pawn_classic", "pawn_ember"}));
    EXPECT_EQ(Call(user, "store_equip", "pawn_ember").second["equipped"]["pawn"], "pawn_ember")
        << "a bought item is worn again after the default";
}

TEST_F(StoreIntegration, APurchaseChargesOnceAndASecondAnswersAlreadyOwned) {
    const TestUser user = User("device-store-buyer");
    const auto [status, bought] = Call(user, "store_purchase", "pawn_ember");
    ASSERT_EQ(status, 200) << bought.dump();
    EXPECT_FALSE(bought["alreadyOwned"]);
    EXPECT_EQ(bought["purchasedItemId"], "pawn_ember");
    EXPECT_FALSE(bought["receiptId"].get<std::string>().empty());
    // pawn_ember costs 150 coins, which leaves 350 of 500.
    EXPECT_EQ(bought["wallet"]["coins"], kStartingCoins - 150);
    EXPECT_EQ(bought["inventory"]["pawns"], json::array({"pawn_classic", "pawn_ember"}));

    const auto [again, second] = Call(user, "store_purchase", "pawn_ember");
    ASSERT_EQ(again, 200);
    EXPECT_TRUE(second["alreadyOwned"]);
    // Still 350: a second charge would leave 200. The repeat answers 200 with alreadyOwned, so a
    // client that sends its request again gets no error.
    EXPECT_EQ(second["wallet"]["coins"], kStartingCoins - 150);

    const auto [gemStatus, gems] = Call(user, "store_purchase", "emoji_neon_crown");
    ASSERT_EQ(gemStatus, 200);
    // 5 of the 10 gems are spent and the coins stay at 350, so a price is taken only from its own
    // currency.
    EXPECT_EQ(gems["wallet"], (json{{"coins", kStartingCoins - 150}, {"gems", kStartingGems - 5}}));
    EXPECT_EQ(gems["inventory"]["emojis"], json::array({"emoji_neon_crown"}));
}

TEST_F(StoreIntegration, EquippingAnOwnedItemShowsInTheStoreAndTheProfile) {
    const TestUser user = User("device-store-equip");
    // The item is free but still has to be purchased, because an item that is not owned cannot be
    // equipped.
    ASSERT_EQ(Call(user, "store_purchase", "frame_bronze").first, 200);
    const auto [status, equipped] = Call(user, "store_equip", "frame_bronze");
    ASSERT_EQ(status, 200) << equipped.dump();
    EXPECT_EQ(equipped["equipped"]["frame"], "frame_bronze");
    EXPECT_EQ(equipped["equippedItemId"], "frame_bronze");
    EXPECT_EQ(equipped["wallet"]["coins"], kStartingCoins) << "a free item costs nothing";
    EXPECT_EQ(CallRpc(*http_, user, "profile_get").second["equipped"]["frame"], "frame_bronze");
}

// Each refusal names its reason and leaves the wallet, the inventory and the
// equipment as they were.
TEST_F(StoreIntegration, EachRefusalChangesNothing) {
    const TestUser user = User("device-store-refusals");
    // Bought first so that equipping it below is refused for its kind. Without this purchase the
    // account would not own it, and the case could not tell the two reasons apart.
    ASSERT_EQ(Call(user, "store_purchase", "emoji_laugh").first, 200);
    const json before = Store(user);
    struct Case {
        const char* Procedure;
        std::string Body;
        int Status;
        const char* Code;
    };
    // The same unknown id gives 404 for buying and for equipping. pawn_gold_legacy is known but
    // cannot be bought, hence 409 and not 404, and an itemId that is empty or not a string gives
    // 400.
    const Case cases[] = {
        {"store_purchase", R"({"itemId":"pawn_nothing"})", 404, "item_not_found"},
        {"store_purchase", R"({"itemId":"pawn_gold_legacy"})", 409, "not_on_sale"},
        {"store_purchase", R"({"itemId":"board_neon_void"})", 409, "insufficient_funds"},
        {"store_purchase", R"({"itemId":""})", 400, "invalid_argument"},
        {"store_purchase", R"({"itemId":7})", 400, "invalid_argument"},
        {"store_equip", R"({"itemId":"pawn_ember"})", 409, "not_owned"},
        {"store_equip", R"({"itemId":"pawn_nothing"})", 404, "item_not_found"},
        {"store_equip", R"({"itemId":"emoji_laugh"})", 400, "invalid_argument"},
    };
    for (const Case& c : cases) {
        const auto [status, body] = CallRpc(*http_, user, c.Procedure, c.Body);
        EXPECT_EQ(status, c.Status) << c.Procedure << " " << c.Body << " " << body.dump();
        EXPECT_EQ(body["error"]["code"], c.Code) << c.Body;
        EXPECT_FALSE(body["error"]["message"].get<std::string>().empty()) << c.Body;
        // Read again after each case, so a change is reported with the request that caused it.
        const json after = Store(user);
        EXPECT_EQ(after["wallet"], before["wallet"]) << c.Body;
        EXPECT_EQ(after["inventory"], before["inventory"]) << c.Body;
        EXPECT_EQ(after["equipped"], before["equipped"]) << c.Body;
    }
}

// 100 identical purchases sent at once by one account, fifty times over (a fresh
// account each time): each burst charges once and gives the item once.
TEST_F(StoreIntegration, ConcurrentIdenticalPurchasesChargeOnce) {
    constexpr int kBursts = 50;
    constexpr int kConcurrent = 100;
    // One client per thread, so the requests do not wait for each other on a shared client. The
    // clients are kept for all the bursts, and only the account is new each time.
    std::vector<std::unique_ptr<load::HttpClient>> clients;
    for (int i = 0; i < kConcurrent; ++i) {
        clients.push_back(std::make_unique<load::HttpClient>(server_.Endpoint()));
    }
    for (int burst = 0; burst < kBursts; ++burst) {
        const TestUser user = User("device-store-burst-" + std::to_string(burst));
        std::vector<int> statuses(kConcurrent);
        std::vector<char> fresh(kConcurrent);  // not vector<bool>: each thread writes its own byte
        std::barrier start(kConcurrent);
        std::vector<std::thread> threads;
        for (int i = 0; i < kConcurrent; ++i) {
            threads.emplace_back([&, i] {
                // Holds each thread until all hundred have arrived, so that the requests overlap
                // instead of following the order in which the threads were started.
                start.arrive_and_wait();
                const auto [status, body] =
                    CallRpc(*clients[i], user, "store_purchase", R"({"itemId":"pawn_ember"})");
                statuses[i] = status;
                // A missing alreadyOwned counts as not fresh, so an incomplete answer cannot pass
                // for the one real purchase.
                fresh[i] = status == 200 && !body.value("alreadyOwned", true);
            });
        }
        // Joining first makes the threads' writes visible here and ends their use of the barrier
        // and the vectors before these go out of scope.
        for (std::thread& thread : threads) thread.join();
        int bought = 0;
        for (int i = 0; i < kConcurrent; ++i) {
            EXPECT_EQ(statuses[i], 200) << "burst " << burst;
            bought += fresh[i] ? 1 : 0;
        }
        // All hundred calls succeed but exactly one reports a new purchase. The wallet check below
        // covers the charge itself: two charges would leave 200 coins and not 350.
        EXPECT_EQ(bought, 1) << "burst " << burst;
        const json store = Store(user);
        EXPECT_EQ(store["wallet"]["coins"], kStartingCoins - 150) << "burst " << burst;
        EXPECT_EQ(store["inventory"]["pawns"], json::array({"pawn_classic", "pawn_ember"}))
            << "burst " << burst;
    }
}

// Both seats' snapshots carry both players' cosmetics, so each sees the other's.
TEST_F(StoreIntegration, EquippedItemsGoIntoEveryMatchSnapshot) {
    // Declared before the sockets that use it, so it is destroyed after them.
    load::ClientLoop loop(1);
    const TestUser a = User("device-store-seat-a"), b = User("device-store-seat-b");
    // Everything is bought and equipped before the room is created, so the cosmetics are already
    // in place when the match takes its players.
    for (const char* item : {"pawn_ember", "frame_gilded"}) {
        ASSERT_EQ(Call(a, "store_purchase", item).first, 200);
        ASSERT_EQ(Call(a, "store_equip", item).first, 200);
    }
    ASSERT_EQ(Call(b, "store_purchase", "pawn_ivory").first, 200);
    ASSERT_EQ(Call(b, "store_equip", "pawn_ivory").first, 200);
    TestSocket sa(loop, server_.Endpoint(), a.Token), sb(loop, server_.Endpoint(), b.Token);
    ASSERT_TRUE(sa.Connected() && sb.Connected());
    const auto [status, room] =
        CallRpc(*http_, a, "create_private_room", R"({"players":2,"mode":"one_vs_one"})");
    ASSERT_EQ(status, 200);
    const std::string matchId = room.at("matchId");
    ASSERT_TRUE(sa.Request("match_join", {{"matchId", matchId}}).contains("match"));
    ASSERT_TRUE(sb.Request("match_join", {{"matchId", matchId}}).contains("match"));
    for (TestSocket* socket : {&sa, &sb}) {
        std::optional<json> snapshot;
        // Snapshots sent before the match has started are skipped, as is one without the "started"
        // field. The loop also ends when WaitOp returns nothing, and the assertion after it
        // reports that.
        do {
            snapshot = socket->WaitOp(101);
        } while (snapshot && !snapshot->value("started", false));
        ASSERT_TRUE(snapshot.has_value());
        // Keyed by user id, so the test does not depend on the order of the players in the
        // snapshot.
        std::map<std::string, json> equipped;
        for (const json& player : (*snapshot)["players"]) {
            equipped[player["userId"]] = player["equipped"];
        }
        EXPECT_EQ(equipped[a.UserId]["pawn"], "pawn_ember");
        EXPECT_EQ(equipped[a.UserId]["frame"], "frame_gilded");
        EXPECT_EQ(equipped[b.UserId]["pawn"], "pawn_ivory");
        // b never equipped a frame, and the snapshot shows the empty slot as it is, without the
        // name of the default.
        EXPECT_EQ(equipped[b.UserId]["frame"], "");
    }
}

}  // namespace
}  // namespace velmora::server::testing
