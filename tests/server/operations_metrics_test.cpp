/*
 * Checks the Prometheus figures that the server offers at /metrics on its separate admin port.
 * Scrape fetches them over a raw connection, and ParseExposition both verifies the text format and
 * turns it into a map from series to value. One test settles which ports, paths and methods show
 * figures; the other plays part of a match and compares scrapes taken during and after it.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

// One HTTP/1.1 request on a plain connection to 127.0.0.1:port; the whole answer.
std::string Exchange(int port, const std::string& method, const std::string& target) {
    // "Connection: close" asks the server to hang up after answering, so the end of the stream
    // marks the end of the answer.
    return RawExchange(
        port, method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

int StatusOf(const std::string& answer) {
    // "HTTP/1.1 " is nine characters long, so "HTTP/1.1 404 Not Found" gives 404. Any other start,
    // an empty answer included, gives 0, which matches no expected status.
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}

std::string BodyOf(const std::string& answer) {
    const std::size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? "" : answer.substr(end + 4);
}

// The samples of a text in the Prometheus exposition format, keyed `name{labels}` as
// written; a line that breaks the format fails the test.
std::map<std::string, double> ParseExposition(const std::string& text) {
    std::map<std::string, std::string> types;
    std::set<std::string> helped;
    std::map<std::string, double> samples;
    std::istringstream lines(text);
    std::string line;
    // Maps a sample's name to the family its TYPE line declared. With velmora_move_latency_seconds
    // declared a histogram, velmora_move_latency_seconds_count gives that base name; the suffix
    // stays when the base is not a known histogram, so a gauge may itself end in _count.
    auto familyOf = [&](const std::string& name) {
        for (const char* suffix : {"_bucket", "_sum", "_count"}) {
            const std::string s = suffix;
            if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
                const std::string base = name.substr(0, name.size() - s.size());
                if (types.count(base) && types[base] == "histogram") return base;
            }
        }
        return name;
    };
    while (std::getline(lines, line)) {
        EXPECT_FALSE(line.empty()) << "no empty lines";
        if (line.rfind("# HELP ", 0) == 0) {
            std::istringstream words(line.substr(7));
            std::string name;
            words >> name;
            EXPECT_TRUE(helped.insert(name).second) << "one HELP per family: " << name;
            continue;
        }
        if (line.rfind("# TYPE ", 0) == 0) {
            std::istringstream words(line.substr(7));
            std::string name, type;
            words >> name >> type;
            EXPECT_TRUE(type == "counter" || type == "gauge" || type == "histogram") << line;
            // Reads as "if it is a counter, then its name ends in _total"; the length test comes
            // first so that compare never starts before the beginning of a short name.
            EXPECT_TRUE(type != "counter" ||
                        (name.size() > 6 && name.compare(name.size() - 6, 6, "_total") == 0))
                << "a counter's name ends in _total: " << name;
            EXPECT_TRUE(types.emplace(name, type).second) << "one TYPE per family: " << name;
            continue;
        }
        // The value follows the last space, so spaces inside label values stay part of the key.
        const std::size_t space = line.rfind(' ');
        if (line[0] == '#' || space == std::string::npos) {
            ADD_FAILURE() << "neither a comment the format knows nor a sample: " << line;
            continue;
        }
        const std::string key = line.substr(0, space);
        const std::string name = key.substr(0, key.find('{'));
        for (const char c : name) {
            // The cast matters because std::isalnum is undefined for negative values, which a
            // plain char can hold for bytes above 127.
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':')
                << line;
        }
        if (key.find('{') != std::string::npos) {
            EXPECT_EQ(key.back(), '}') << line;
        }
        const std::string family = familyOf(name);
        EXPECT_TRUE(types.count(family)) << "TYPE before the samples: " << line;
        // For an undeclared family, operator[] adds an empty type here, so just its first sample
        // fails the check above and the later ones pass it.
        if (types[family] == "histogram") {
            EXPECT_TRUE(name != family) << "a histogram has only _bucket, _sum, _count: " << line;
            // The two sides must agree: within a histogram, a bucket line carries an le label and
            // the _sum and _count lines do not.
            EXPECT_EQ(name == family + "_bucket", key.find("le=\"") != std::string::npos) << line;
        }
        std::size_t used = 0;
        const double value = std::stod(line.substr(space + 1), &used);
        // std::stod stops at the first character it cannot use, so the length check catches
        // trailing text: "12ab" uses 2 of 4 characters.
        EXPECT_EQ(used, line.size() - space - 1) << line;
        EXPECT_TRUE(samples.emplace(key, value).second) << "one sample per series: " << line;
    }
    // Buckets are cumulative and the last one is the count.
    for (const auto& [family, type] : types) {
        if (type != "histogram") continue;
        double previous = 0;
        int buckets = 0;
        // The text is read again because samples is sorted by key as text, where le="10" comes
        // before le="2"; the cumulative check needs the order in which the buckets were written.
        std::istringstream ordered(text);
        while (std::getline(ordered, line)) {
            if (line.rfind(family + "_bucket{", 0) != 0) continue;
            ++buckets;
            const double value = std::stod(line.substr(line.rfind(' ') + 1));
            EXPECT_GE(value, previous) << line;
            previous = value;
        }
        EXPECT_GT(buckets, 1) << family;
        // The lookup uses the exact key, so it fits histograms whose single label is le.
        EXPECT_EQ(samples[family + "_bucket{le=\"+Inf\"}"], samples[family + "_count"]) << family;
    }
    return samples;
}

class OperationsMetrics : public ::testing::Test {
  protected:
    void SetUp() override {
        // The address has to be set before Start. Port 0 lets the system pick a free port, which
        // AdminPort then reports.
        server_.Config().AdminListen = "127.0.0.1:0";
        server_.Start();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
    }

    // Opens a fresh connection to the admin port for each call. The expectations do not stop it:
    // after a bad status the body is still parsed, and the caller gets whatever samples it held.
    std::map<std::string, double> Scrape() {
        const std::string answer = Exchange(server_.AdminPort(), "GET", "/metrics");
        EXPECT_EQ(StatusOf(answer), 200) << answer;
        EXPECT_NE(answer.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
        return ParseExposition(BodyOf(answer));
    }

    // Declared first and so destroyed last: the HTTP client and the loop go before the server they
    // talk to. http_ is a pointer because the endpoint is read after Start, in SetUp.
    TestServer server_;
    load::ClientLoop loop_{1};
    std::unique_ptr<load::HttpClient> http_;
};

TEST_F(OperationsMetrics, TheFiguresAnswerOnTheOperatorsAddressAndNowhereElse) {
    ASSERT_NE(server_.AdminPort(), 0);
    ASSERT_NE(server_.AdminPort(), server_.Port());
    const auto figures = Scrape();
    // No socket has been opened and no match played yet, so these series must be written from the
    // start and not first appear with the first event.
    for (const char* series :
         {"velmora_open_sockets{transport=\"tls\"}", "velmora_running_matches",
          "velmora_moves_applied_total", "velmora_move_latency_seconds_count",
          "velmora_storage_queue_depth", "velmora_storage_commit_seconds_count",
          "velmora_http_responses_total{class=\"2xx\"}"}) {
        EXPECT_EQ(figures.count(series), 1u) << series;
    }
    for (const auto& [key, value] : figures) {
        EXPECT_EQ(key.find("redis"), std::string::npos) << "no figures of what does not exist";
        EXPECT_EQ(key.find("lease"), std::string::npos);
    }

    struct Case {
        int Port;
        const char* Method;
        const char* Target;
        int Status;
    };
    const int admin = server_.AdminPort(), players = server_.Port();
    // HEAD succeeds but must not carry the figures, a wrong method on the right path gives 405,
    // and the players' routes are unknown on the admin port, just as /metrics is on the players'
    // port.
    for (const Case& c :
         {Case{admin, "HEAD", "/metrics", 200}, Case{admin, "POST", "/metrics", 405},
          Case{admin, "GET", "/", 404}, Case{admin, "GET", "/v1/account/authenticate/device", 404},
          Case{admin, "GET", "/v1/socket", 404}, Case{players, "GET", "/metrics", 404}}) {
        const std::string answer = Exchange(c.Port, c.Method, c.Target);
        EXPECT_EQ(StatusOf(answer), c.Status) << c.Method << " " << c.Target << " on " << c.Port;
        EXPECT_EQ(answer.find("velmora_"), std::string::npos) << c.Target;
    }
    // Over TLS, as players reach it, the players' port has no figures either.
    EXPECT_EQ(http_->Get("/metrics", "").Status, 404);
}

TEST_F(OperationsMetrics, APlayedMatchAndItsRefusalsMoveTheCounters) {
    const TestUser a = AuthenticateDevice(*http_, "device-metrics-a");
    const TestUser b = AuthenticateDevice(*http_, "device-metrics-b");
    TestSocket sa(loop_, server_.Endpoint(), a.Token), sb(loop_, server_.Endpoint(), b.Token);
    ASSERT_TRUE(sa.Connected() && sb.Connected());
    const auto [status, room] = CallRpc(*http_, a, "create_private_room",
                                        R"({"players":2,"mode":"one_vs_one","quick":false})");
    ASSERT_EQ(status, 200);
    const std::string matchId = room.at("matchId");
    ASSERT_TRUE(sa.JoinMatch(matchId).contains("match"));
    ASSERT_TRUE(sb.JoinMatch(matchId).contains("match"));
    // Waiting for a state message with started set to true makes sure the match is running before
    // the scrape that expects one running match. The payload is JSON inside a string, hence the
    // second parse.
    ASSERT_TRUE(sa.Wait([](const json& m) {
                      return m.contains("match_data") && m["match_data"]["opCode"] == 101 &&
                             json::parse(m["match_data"]["data"].get<std::string>())["started"] ==
                                 true;
                  }).has_value());
    const auto during = Scrape();
    EXPECT_EQ(during.at("velmora_open_sockets{transport=\"tls\"}"), 2);
    EXPECT_EQ(during.at("velmora_realtime_sessions"), 2);
    EXPECT_EQ(during.at("velmora_running_matches"), 1);

    // A few moves: at each turn's start draw for its seat, then move the first legal pawn;
    // Red's socket hears every broadcast.
    constexpr int kMoves = 4;
    int moves = 0;
    while (moves < kMoves) {
        const auto message = sa.Wait([](const json& m) {
            return m.contains("match_data") &&
                   (m["match_data"]["opCode"] == 102 || m["match_data"]["opCode"] == 103 ||
                    m["match_data"]["opCode"] == 104);
        });
        ASSERT_TRUE(message.has_value());
        const int op = (*message)["match_data"]["opCode"];
        const json body = json::parse((*message)["match_data"]["data"].get<std::string>());
        // Seat 0 is played by sa, which joined first, and the other seat by sb. A message without
        // a color counts as seat 0.
        TestSocket& owner = body.value("color", 0) == 0 ? sa : sb;
        if (op == 104) owner.SendMatch(matchId, 1);
        // With no legal pawn nothing is sent, and the loop waits for the next message; the count
        // goes up on a 103 alone, whoever's move it reports.
        if (op == 102 && !body["legalPawns"].empty()) {
            owner.SendMatch(matchId, 2, json{{"pawnIndex", body["legalPawns"][0]}}.dump());
        }
        if (op == 103) ++moves;
    }
    // Refusals: a match error (105) and a socket error, each under its code.
    sa.Clear();
    sa.SendMatch(matchId, 99);
    ASSERT_EQ(sa.WaitOp(105)->value("code", ""), "unknown_opcode");
    EXPECT_EQ(sa.Request("no_such_kind", json::object())["error"]["code"], "invalid_argument");
    sa.SendMatch(matchId, 5);
    // Waiting for the end on the other player's socket puts the next scrape after the end of the
    // match. The reason is taken from the message, so the label checked below follows what the
    // server announced.
    const auto end = sb.WaitOp(107);
    ASSERT_TRUE(end.has_value());
    const std::string reason = (*end)["reason"];

    const auto after = Scrape();
    const double applied = after.at("velmora_moves_applied_total");
    // A lower bound, since further turns can be played between the fourth counted move and the end
    // of the match.
    EXPECT_GE(applied, kMoves);
    // Every move the players sent is timed; a turn the server played on a tick is not.
    EXPECT_GE(after.at("velmora_move_latency_seconds_count"), 1);
    EXPECT_LE(after.at("velmora_move_latency_seconds_count"), applied);
    EXPECT_GT(after.at("velmora_move_latency_seconds_sum"), 0);
    EXPECT_GT(after.at("velmora_storage_commit_seconds_count"),
              during.at("velmora_storage_commit_seconds_count"));
    EXPECT_EQ(after.at("velmora_match_ends_total{reason=\"" + reason + "\"}"), 1);
    EXPECT_EQ(after.at("velmora_match_errors_total{code=\"unknown_opcode\"}"), 1);
    EXPECT_EQ(after.at("velmora_socket_errors_total{code=\"invalid_argument\"}"), 1);
    EXPECT_EQ(after.at("velmora_running_matches"), 0);
    // The two sign-ins and the room call account for three successful answers.
    EXPECT_GE(after.at("velmora_http_responses_total{class=\"2xx\"}"), 3);

    // An HTTP refusal counts under its status class.
    const double refused = after.at("velmora_http_responses_total{class=\"4xx\"}");
    EXPECT_EQ(http_->Get("/v1/no-such-route", "").Status, 404);
    EXPECT_EQ(Scrape().at("velmora_http_responses_total{class=\"4xx\"}"), refused + 1);
}

}  // namespace
}  // namespace velmora::server::testing
