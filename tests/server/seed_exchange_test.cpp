/*
 * Plays the seed exchange of a private room against a real server with two signed-in users. The
 * fixture starts the server, opens a socket for each user and lets the first one create the room;
 * the tests then send joins and seeds in a chosen order. The result is read from the snapshot that
 * reports the match as started, which lists the seed of each seat. The order matters: a seed needs
 * a join before it, and the start ends the time for seeds.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

// The client seeds of a private room, sent after the joins over real sockets.
class SeedExchange : public ::testing::Test {
  protected:
    SeedExchange() {
        // Long enough that a seed sent at once is never late, even on a loaded machine.
        server_.Config().SeedSeconds = 60;
        // The configuration is changed before the start, and the endpoint is asked for after it.
        // The sockets in turn need the tokens from the sign-in.
        server_.Start();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
        a_ = AuthenticateDevice(*http_, "seed-exchange-a");
        b_ = AuthenticateDevice(*http_, "seed-exchange-b");
        sa_ = std::make_unique<TestSocket>(loop_, server_.Endpoint(), a_.Token);
        sb_ = std::make_unique<TestSocket>(loop_, server_.Endpoint(), b_.Token);
        const auto [status, room] = CallRpc(*http_, a_, "create_private_room", "{}");
        // A fatal assertion returns from its function and cannot be used in a constructor, so this
        // one is non-fatal; at() below throws if the answer lacks a field.
        EXPECT_EQ(status, 200);
        matchId_ = room.at("matchId");
        commitment_ = room.at("cardCommitment");
    }

    // The seed is a json value and not a string, so that the tests can also send numbers and
    // arrays.
    static json Seed(const std::string& matchId, const json& seed) {
        return {{"matchId", matchId}, {"clientSeed", seed}};
    }

    // Skips messages until a match_data with opCode 101 says started. Its data field is JSON held
    // as text inside the JSON message, hence the second parse. When the wait ends without one, the
    // test is marked failed and a null value is returned.
    json StartedSnapshot(TestSocket& socket) {
        const auto started = socket.Wait([](const json& m) {
            return m.contains("match_data") && m["match_data"]["opCode"] == 101 &&
                   json::parse(m["match_data"]["data"].get<std::string>())["started"] == true;
        });
        EXPECT_TRUE(started.has_value());
        return started ? json::parse((*started)["match_data"]["data"].get<std::string>()) : json();
    }

    // Members are destroyed in reverse order, so the sockets go before the loop and the server
    // they use.
    TestServer server_;
    load::ClientLoop loop_{1};
    std::unique_ptr<load::HttpClient> http_;
    TestUser a_;
    TestUser b_;
    std::unique_ptr<TestSocket> sa_;
    std::unique_ptr<TestSocket> sb_;
    std::string matchId_;
    std::string commitment_;
};

TEST_F(SeedExchange, SeedsThatAreNotLowerCaseHexTextAreRefusedAndChangeNothing) {
    struct Case {
        const char* Kind;
        json Body;
        const char* Code;
        const char* Message;
    };
    // The match_seed case comes last on purpose: its "not_in_match" also shows that the two
    // refused joins did not seat the user.
    const Case cases[] = {
        {"match_join", Seed(matchId_, 42), "invalid_argument",
         R"(match_join field "clientSeed": expected string, got number)"},
        {"match_join", Seed(matchId_, json::array()), "invalid_argument",
         R"(match_join field "clientSeed": expected string, got array)"},
        {"match_seed", Seed(matchId_, "aa"), "not_in_match", "Join the match first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body.dump());
        const json answer = sa_->Request(c.Kind, c.Body);
        EXPECT_EQ(answer["error"]["code"], c.Code);
        EXPECT_EQ(answer["error"]["message"], c.Message);
    }
    const json joined = sa_->Request("match_join", {{"matchId", matchId_}});
    EXPECT_EQ(joined["match"]["cardCommitment"], commitment_);
    EXPECT_EQ(joined["match"]["started"], false);
    // A wrong type, upper-case digits, and 65 characters that are all lower-case hex, so the
    // length is checked too.
    for (const json& seed : {json(42), json("ABCD"), json(std::string(65, 'a'))}) {
        SCOPED_TRACE(seed.dump());
        EXPECT_EQ(sa_->Request("match_seed", Seed(matchId_, seed))["error"]["code"],
                  "invalid_argument");
    }
    EXPECT_EQ(sa_->Request("match_seed", Seed(matchId_, 7))["error"]["message"],
              R"(MatchSeedRequest field "clientSeed": expected string, got number 7)");
    EXPECT_TRUE(sb_->Request("match_join", {{"matchId", matchId_}}).contains("match"));
    EXPECT_TRUE(sb_->Request("match_seed", Seed(matchId_, "bb")).contains("ok"));
    // The first user holds color 0 and the second color 2. A seat without an accepted seed appears
    // with an empty text, not left out.
    EXPECT_EQ(StartedSnapshot(*sa_)["clientSeeds"],
              json::parse(R"([{"color":0,"seed":""},{"color":2,"seed":"bb"}])"))
        << "the refused seeds left Red's seat without one: the seed wait started the match";
}

TEST_F(SeedExchange, ARejoinBeforeTheStartKeepsTheSeedAndTheStartClosesTheSeeds) {
    EXPECT_TRUE(sa_->Request("match_join", {{"matchId", matchId_}}).contains("match"));
    EXPECT_TRUE(sa_->Request("match_seed", Seed(matchId_, "aa")).contains("ok"));
    // This second join carries no clientSeed and must not clear "aa"; the match has not started
    // because the other user is still absent.
    EXPECT_EQ(sa_->Request("match_join", {{"matchId", matchId_}})["match"]["started"], false);
    EXPECT_TRUE(sb_->Request("match_join", {{"matchId", matchId_}}).contains("match"));
    EXPECT_TRUE(sb_->Request("match_seed", Seed(matchId_, "bb")).contains("ok"));
    const json started = StartedSnapshot(*sa_);
    EXPECT_EQ(started["cardCommitment"], commitment_);
    EXPECT_EQ(started["clientSeeds"],
              json::parse(R"([{"color":0,"seed":"aa"},{"color":2,"seed":"bb"}])"));
    // "cc" is well formed, so the start alone explains the refusal. The snapshot was awaited
    // first, which makes sure the match had begun.
    const json late = sa_->Request("match_seed", Seed(matchId_, "cc"));
    EXPECT_EQ(late["error"]["code"], "seed_closed");
    EXPECT_EQ(sa_->Request("match_join", {{"matchId", matchId_}})["match"]["started"], true);
}

}  // namespace
}  // namespace velmora::server::testing
