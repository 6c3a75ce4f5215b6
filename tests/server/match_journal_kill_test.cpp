/*
 * Runs the server as a process of its own, kills it at chosen moments and checks after each
 * restart that nothing the clients saw is lost. MatchUnderKills keeps a SeenMatch, a model built
 * only from messages received on the sockets. Each round starts the server, reconnects, rejoins
 * and compares the snapshot with the model, then plays on and kills again. Once a match has ended,
 * its exported record is compared with the model and the cards are derived again from the revealed
 * seed. A second test does the restart for a matchmaker pair.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "protocol/card_sequence/card_sequence.hpp"
#include "tests/server/server_process.hpp"
#include "tests/server/test_server.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

constexpr int kKills = 50;
constexpr int kRed = 0;

// The moment of a kill.
enum class KillAt { Draw, Move, End, FirstSecond, Random };

struct SeenCard {
    int Color = 0;
    int Value = 0;
};

// Compared as a whole by the defaulted ==, so that two lists of moves can be checked in one go,
// order included.
struct SeenMove {
    int Color = 0, PawnIndex = 0, From = 0, To = 0;
    bool operator==(const SeenMove&) const = default;
};

// Everything the two clients of one match have seen: every card by its number, every
// applied move, the pawns as the moves left them, and whose turn it is.
struct SeenMatch {
    std::string Id;
    // Ordered by card number, so the last entry is the newest card; numbers start at 1.
    std::map<int, SeenCard> Cards;
    std::vector<SeenMove> Moves;
    std::map<std::pair<int, int>, int> Pawns;  // (colour, index) -> progress
    // Empty until the first snapshot of a started match; CheckSnapshot takes that as the sign to
    // fill in the model.
    std::vector<std::string> ClientSeeds;
    int TurnColor = kRed;
    int PendingCard = 0;  // a drawn card not yet played
    // Belongs to PendingCard and has a meaning only while that is not 0.
    std::vector<int> LegalPawns;
    bool Ended = false;
};

// Two players of a private room, killed 50 times at chosen moments: after each restart the
// match must be exactly where the clients last saw it.
class MatchUnderKills {
  public:
    // The fixed seed repeats the same choices on each run; the timing of the processes still
    // varies.
    MatchUnderKills() : random_(20270103) {}

    // One life of the server, from start to kill. What the round before left in match_ decides how
    // it begins: an ended match is checked and dropped, a running one is rejoined, and with none a
    // new room is made.
    void Round(KillAt at) {
        server_.Start();
        Connect();
        // Resets match_ when it passes, so the Rejoin below is skipped for a match that has ended.
        if (match_ && match_->Ended) CheckEndedStaysEnded();
        if (match_) Rejoin();
        if (at == KillAt::FirstSecond) {
            // This moment needs a new room, so a match still running is ended and checked first.
            if (match_) {
                Surrender();
                CheckEndedStaysEnded();
            }
            NewMatch(/*killSoon=*/true);
            return Kill();
        }
        if (!match_) NewMatch(/*killSoon=*/false);
        // A failed ASSERT leaves only the helper it is in, not this method, so failures are looked
        // up here before playing on.
        if (::testing::Test::HasFailure()) return Kill();
        switch (at) {
            case KillAt::Draw:
                PlayUntil([&] { return lastWasDraw_; });
                break;
            case KillAt::Move:
                PlayUntil([&] { return lastWasMove_; });
                break;
            case KillAt::End:
                // Between none and four steps first, so the surrender comes at different points,
                // with or without a card pending.
                Steps(std::uniform_int_distribution(0, 4)(random_));
                Surrender();
                break;
            // Has returned above already; named so that the switch covers each value.
            case KillAt::FirstSecond:
                break;
            case KillAt::Random:
                Steps(std::uniform_int_distribution(0, 6)(random_));
                // Up to 3 ms of delay, so that the kill does not always fall directly after a
                // message.
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution(0, 3000)(random_)));
                break;
        }
        Kill();
    }

    void Finish() {
        // Starts the server once more, so that the last kill is followed by a check like the
        // others.
        server_.Start();
        Connect();
        if (match_ && !match_->Ended) {
            Rejoin();
            Surrender();
        }
        if (match_ && !::testing::Test::HasFailure()) CheckEndedStaysEnded();
        sockets_.clear();
        server_.Stop();
    }

    int MatchesPlayed() const { return matchesPlayed_; }

  private:
    // Relies on Connect adding red's socket first and yellow's second.
    TestSocket& SocketOf(int color) { return *sockets_[color == kRed ? 0 : 1]; }
    // Red's socket sees every card and move of the match, in order.
    TestSocket& Watcher() { return *sockets_[0]; }

    // The same device ids each time bring back the same two accounts, which the rejoin depends on;
    // the tokens are taken anew after each restart.
    void Connect() {
        sockets_.clear();
        http_ = std::make_unique<load::HttpClient>(server_.Endpoint());
        red_ = AuthenticateDevice(*http_, "device-journal-red");
        yellow_ = AuthenticateDevice(*http_, "device-journal-yellow");
        sockets_.push_back(std::make_unique<TestSocket>(loop_, server_.Endpoint(), red_.Token));
        sockets_.push_back(std::make_unique<TestSocket>(loop_, server_.Endpoint(), yellow_.Token));
        ASSERT_TRUE(sockets_[0]->Connected() && sockets_[1]->Connected());
    }

    void Kill() {
        // The server dies while both clients are still connected. Closing the sockets first would
        // let it see the players leave and act on that before the kill.
        server_.Kill();
        sockets_.clear();
        http_.reset();
    }

    // A room made and, unless the kill comes at once, joined by both; either way its id has
    // left the server, so it must be joinable after a restart.
    void NewMatch(bool killSoon) {
        const auto [status, room] =
            CallRpc(*http_, red_, "create_private_room", R"({"players":2,"mode":"one_vs_one"})");
        ASSERT_EQ(status, 200);
        // Starts an empty model; nothing of the match before carries over.
        match_.emplace();
        match_->Id = room.value("matchId", "");
        ++matchesPlayed_;
        // In about half of these rounds nobody has joined when the kill comes. The model then
        // holds no more than the id, and the first snapshot after the restart fills it.
        if (killSoon && std::uniform_int_distribution(0, 1)(random_) == 0) return;
        JoinBoth(/*rejoin=*/false);
    }

    // The body of the next message of this match with the op code (and, for a snapshot,
    // `started` as asked): messages of a match played before are passed over.
    std::optional<json> WaitOp(TestSocket& socket, int opCode, bool started = false) {
        const std::string& id = match_->Id;
        const auto message = socket.Wait([&](const json& envelope) {
            if (!envelope.contains("match_data")) return false;
            const json& data = envelope["match_data"];
            if (data["matchId"] != id || data["opCode"] != opCode) return false;
            // The body is JSON inside a string and has to be parsed separately. `started` narrows
            // the wait only for op code 101; for others it has no effect.
            return opCode != 101 || !started ||
                   json::parse(data["data"].get<std::string>()).value("started", false);
        });
        if (!message) return std::nullopt;
        return json::parse((*message)["match_data"]["data"].get<std::string>());
    }

    void JoinBoth(bool rejoin) {
        for (TestSocket* socket : {sockets_[0].get(), sockets_[1].get()}) {
            const json answer = socket->JoinMatch(match_->Id);
            ASSERT_TRUE(answer.contains("match"))
                << (rejoin ? "a rejoin after the restart: " : "a join: ") << answer.dump();
        }
        // The second joiner's snapshot: the started match, unless its join started it.
        std::optional<json> snapshot = WaitOp(*sockets_[1], 101);
        ASSERT_TRUE(snapshot.has_value());
        // Not started yet when the second player joined: both sockets must then get a started
        // snapshot and the first turn. The last one read replaces the early snapshot for the check
        // below.
        if (!(*snapshot)["started"].get<bool>()) {
            // A started snapshot and the first turn follow on both sockets.
            for (TestSocket* socket : {sockets_[0].get(), sockets_[1].get()}) {
                snapshot = WaitOp(*socket, 101, /*started=*/true);
                ASSERT_TRUE(snapshot.has_value());
                ASSERT_TRUE(WaitOp(*socket, 104).has_value());
            }
        }
        CheckSnapshot(*snapshot);
        // Drops what the joins left unread, so that the next Step reads only answers to its own
        // message.
        sockets_[0]->Clear();
        sockets_[1]->Clear();
    }

    // The restored match is what the clients saw: the same cards drawn, the same pawns,
    // the same turn and pending card.
    void CheckSnapshot(const json& snapshot) {
        SeenMatch& seen = *match_;
        // First snapshot of this match: seeds, pawns and turn are taken over, as there is nothing
        // to compare them with. The card count is still checked and has to be 0.
        if (seen.ClientSeeds.empty()) {
            for (const json& seat : snapshot["clientSeeds"])
                seen.ClientSeeds.push_back(seat["seed"]);
            for (const json& pawn : snapshot["pawns"]) {
                seen.Pawns[{pawn["color"].get<int>(), pawn["index"].get<int>()}] = pawn["progress"];
            }
            seen.TurnColor = snapshot["turnColor"];
        }
        // Step lets no number be skipped, so the highest number seen is also the count: after
        // cards 1 to 7 the snapshot must say 7. 6 would be a card forgotten, 8 one that no client
        // saw.
        const int drawn = seen.Cards.empty() ? 0 : seen.Cards.rbegin()->first;
        EXPECT_EQ(snapshot["cardsDrawn"], drawn)
            << "a card seen was forgotten, or one unseen dealt";
        EXPECT_EQ(snapshot["turnColor"], seen.TurnColor);
        // The value of a card drawn but not played; after a kill right after a draw it must still
        // be waiting.
        EXPECT_EQ(snapshot["pendingRoll"], seen.PendingCard);
        for (const json& pawn : snapshot["pawns"]) {
            EXPECT_EQ(pawn["progress"],
                      (seen.Pawns[{pawn["color"].get<int>(), pawn["index"].get<int>()}]))
                << "pawn " << pawn.dump() << " after " << seen.Moves.size() << " moves";
        }
    }

    void Rejoin() { JoinBoth(/*rejoin=*/true); }

    // The next match message on the socket, skipping presence changes.
    json NextMatchData(TestSocket& socket) {
        const auto message = socket.Wait([&](const json& envelope) {
            if (!envelope.contains("match_data")) return false;
            if (envelope["match_data"]["matchId"] != match_->Id) return false;
            const int op = envelope["match_data"]["opCode"];
            // The four kinds that Step understands: a card (102), a move (103), a turn (104) and
            // the end (107).
            return op == 102 || op == 103 || op == 104 || op == 107;
        });
        EXPECT_TRUE(message.has_value()) << "the match went quiet";
        // Op code 0 matches nothing that Step expects, so its next ASSERT fails there instead of
        // reading a body that does not exist.
        if (!message) return json{{"opCode", 0}};
        const json& data = (*message)["match_data"];
        const std::string body = data["data"];
        // An empty body is read as an empty object, since parsing an empty text would throw.
        return json{{"opCode", data["opCode"]}, {"body", json::parse(body.empty() ? "{}" : body)}};
    }

    // One draw or one move by the seat whose turn it is, read back as the watcher saw it.
    void Step() {
        SeenMatch& seen = *match_;
        TestSocket& player = SocketOf(seen.TurnColor);
        TestSocket& socket = Watcher();
        lastWasDraw_ = lastWasMove_ = false;
        // With no card pending the seat draws, otherwise it plays the pending card. A draw with a
        // legal pawn ends the step early; in the other cases the step also reads the turn or the
        // end that follows.
        if (seen.PendingCard == 0) {
            player.SendMatch(seen.Id, 1);
            const json card = NextMatchData(socket);
            ASSERT_EQ(card["opCode"], 102);
            const json& body = card["body"];
            const int number = body["cardNumber"];
            // Numbering goes on across restarts: if card 7 was the last one seen before the kill,
            // the next has to be 8. A second 7 would mean that the server forgot a card it had
            // shown.
            ASSERT_EQ(number, seen.Cards.empty() ? 1 : seen.Cards.rbegin()->first + 1)
                << "a card dealt twice or skipped";
            seen.Cards[number] = SeenCard{body["color"], body["value"]};
            seen.LegalPawns = body["legalPawns"].get<std::vector<int>>();
            lastWasDraw_ = true;
            // The card can be played, so the turn stays and no turn message is due; waiting for
            // one here would stall. Without a legal pawn, or when forfeited, the turn passes at
            // once.
            if (!seen.LegalPawns.empty() && !body.value("forfeited", false)) {
                seen.PendingCard = body["value"];
                return;
            }
        } else {
            // The first legal pawn will do: the test is about what is kept, not about good play.
            player.SendMatch(seen.Id, 2, json{{"pawnIndex", seen.LegalPawns.front()}}.dump());
            const json move = NextMatchData(socket);
            ASSERT_EQ(move["opCode"], 103);
            const json& body = move["body"];
            const SeenMove applied{body["color"], body["pawnIndex"], body["from"], body["to"]};
            seen.Moves.push_back(applied);
            seen.Pawns[{applied.Color, applied.PawnIndex}] = applied.To;
            if (body.contains("capture")) {
                // A captured pawn goes back to progress -1. The message does not give its new
                // place as a move, so the model sets it here.
                seen.Pawns[{body["capture"]["color"].get<int>(),
                            body["capture"]["pawnIndex"].get<int>()}] = -1;
            }
            seen.PendingCard = 0;
            lastWasMove_ = true;
        }
        const json next = NextMatchData(socket);
        // The match can end by play too; the next round then checks its record instead of
        // rejoining.
        if (next["opCode"] == 107) {
            seen.Ended = true;
            return;
        }
        ASSERT_EQ(next["opCode"], 104);
        seen.TurnColor = next["body"]["color"];
    }

    void Steps(int count) {
        // Stops early when the match ends or a check fails, so `count` is an upper limit.
        for (int i = 0; i < count && !match_->Ended && !::testing::Test::HasFailure(); ++i) {
            Step();
        }
    }

    // Plays up to five steps to vary the position, then goes on until `done`. It is asked only
    // after a fresh step, so the kill comes right after the draw or move wanted.
    template <typename Done>
    void PlayUntil(Done done) {
        Steps(std::uniform_int_distribution(0, 5)(random_));
        do {
            Step();
        } while (!done() && !match_->Ended && !::testing::Test::HasFailure());
    }

    void Surrender() {
        // Nothing to send when play has ended the match already; waiting for 107 again would fail.
        if (match_->Ended) return;
        sockets_[0]->SendMatch(match_->Id, 5);
        // The end is noted only once the server has announced it: from then on the clients have
        // seen it, and it must survive a kill.
        ASSERT_TRUE(WaitOp(*sockets_[0], 107).has_value());
        match_->Ended = true;
    }

    // An ended match stays ended, and its stored record holds every card and move the
    // clients saw, no more and no fewer; the revealed seed derives each card seen.
    void CheckEndedStaysEnded() {
        const SeenMatch& seen = *match_;
        const json answer = sockets_[0]->Request("match_join", {{"matchId", seen.Id}});
        EXPECT_EQ(answer["error"]["code"], "match_not_found") << "an ended match came back";
        std::string output;
        // The record is read through the server's own command, from storage, and not from anything
        // the clients hold.
        ASSERT_EQ(server_.RunCommand("export-match " + seen.Id, output), 0) << output;
        const json exported = json::parse(output);
        std::map<int, SeenCard> stored;
        for (const json& card : exported["cards"]) {
            stored[card["cardNumber"].get<int>()] = SeenCard{card["color"], card["value"]};
        }
        // Must come before the loop: stored[number] would insert an empty card for a missing
        // number, and a surplus card would not be noticed at all.
        ASSERT_EQ(stored.size(), seen.Cards.size()) << "cards stored and seen differ";
        for (const auto& [number, card] : seen.Cards) {
            EXPECT_EQ(stored[number].Value, card.Value) << "card " << number;
            EXPECT_EQ(stored[number].Color, card.Color) << "card " << number;
        }
        std::vector<SeenMove> moves;
        for (const json& move : exported["moves"]) {
            moves.push_back(SeenMove{move["color"], move["pawnIndex"], move["from"], move["to"]});
        }
        EXPECT_EQ(moves, seen.Moves) << "a move seen was lost, or one unseen stored";
        const std::string seed = exported["serverSeed"];
        // Server seed and client seeds together fix the sequence, so each value seen during play
        // must come out again at its number. The client seeds are those of the first snapshot, in
        // its order.
        const networking::CardSequence sequence(networking::CardSequence::FromHex(seed),
                                                seen.ClientSeeds);
        for (const auto& [number, card] : seen.Cards) {
            EXPECT_EQ(sequence.Card(number), card.Value) << "card " << number;
        }
        // Lets the next round make a new match. `seen` refers to what is destroyed here, so
        // nothing may use it afterwards.
        match_.reset();
    }

    ServerProcess server_;
    // Declared before the sockets that are created with it, so it is destroyed after them.
    load::ClientLoop loop_{1};
    std::unique_ptr<load::HttpClient> http_;
    TestUser red_, yellow_;
    std::vector<std::unique_ptr<TestSocket>> sockets_;
    // Empty when no match is in play; it outlives the kills, as it is the clients' memory of the
    // match.
    std::optional<SeenMatch> match_;
    std::mt19937 random_;
    // Describe the latest Step only; each step clears both before it acts.
    bool lastWasDraw_ = false, lastWasMove_ = false;
    int matchesPlayed_ = 0;
};

TEST(MatchJournal, KillsRightAfterWhatClientsSawNeverForgetItNorDealACardTwice) {
    MatchUnderKills test;
    // Taken in turn, so 50 kills go through the seven moments seven times and then do one more
    // Draw.
    const KillAt moments[] = {KillAt::Draw, KillAt::Move, KillAt::FirstSecond, KillAt::Random,
                              KillAt::Draw, KillAt::Move, KillAt::End};
    // Stops at the first failure, since a model that no longer agrees with the server would only
    // make later rounds fail too.
    for (int kill = 0; kill < kKills && !::testing::Test::HasFailure(); ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        test.Round(moments[kill % std::size(moments)]);
    }
    test.Finish();
    // 50 / 7 gives 7: each full pass contains one FirstSecond, which makes a new match, so fewer
    // would mean that rounds were skipped.
    EXPECT_GE(test.MatchesPlayed(), kKills / static_cast<int>(std::size(moments)));
}

// A matchmaker pair whose server dies as soon as it has told the players their match: the
// match was stored before its id left, so both join it by id after the restart and it starts.
TEST(MatchJournal, AMatchmakerMatchKilledAtOnceIsJoinableAfterTheRestart) {
    constexpr int kRounds = 5;
    ServerProcess server;
    load::ClientLoop loop(1);
    const json ticket = {{"query", "+properties.mode:one_vs_one"},
                         {"minCount", 2},
                         {"maxCount", 2},
                         {"stringProperties", {{"mode", "one_vs_one"}, {"queue", "casual"}}},
                         {"numericProperties", json::object()}};
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        server.Start();
        // Declared outside the block: the id must outlive the sockets and the HTTP client, which
        // are closed at its end before the restart.
        std::string matchId;
        {
            load::HttpClient http(server.Endpoint());
            const TestUser a = AuthenticateDevice(http, "device-journal-queue-a");
            const TestUser b = AuthenticateDevice(http, "device-journal-queue-b");
            TestSocket sa(loop, server.Endpoint(), a.Token), sb(loop, server.Endpoint(), b.Token);
            ASSERT_TRUE(sa.Request("matchmaker_add", ticket).contains("matchmaker_ticket"));
            ASSERT_TRUE(sb.Request("matchmaker_add", ticket).contains("matchmaker_ticket"));
            const auto matched =
                sa.Wait([](const json& m) { return m.contains("matchmaker_matched"); });
            ASSERT_TRUE(matched.has_value());
            // Killed as soon as one player's message is here, even before the id is read from it;
            // nothing is left in between for a late write.
            server.Kill();
            matchId = (*matched)["matchmaker_matched"]["matchId"];
        }
        server.Start();
        load::HttpClient http(server.Endpoint());
        // The same device ids as before the kill, so the two players who were matched are the ones
        // who join.
        const TestUser a = AuthenticateDevice(http, "device-journal-queue-a");
        const TestUser b = AuthenticateDevice(http, "device-journal-queue-b");
        TestSocket sa(loop, server.Endpoint(), a.Token), sb(loop, server.Endpoint(), b.Token);
        EXPECT_TRUE(sa.JoinMatch(matchId).contains("match"));
        EXPECT_TRUE(sb.JoinMatch(matchId).contains("match"));
        // Waits for a snapshot with `started` set; one sent before both have joined does not
        // count.
        const auto started = sa.Wait([&](const json& m) {
            return m.contains("match_data") && m["match_data"]["matchId"] == matchId &&
                   m["match_data"]["opCode"] == 101 &&
                   json::parse(m["match_data"]["data"].get<std::string>()).value("started", false);
        });
        EXPECT_TRUE(started.has_value()) << "the restored match did not start";
        // Ends the match so that neither player is still in it when the next round queues them
        // again.
        sa.SendMatch(matchId, 5);
        EXPECT_TRUE(sb.WaitOp(107).has_value());
        server.Stop();
    }
}

}  // namespace
}  // namespace velmora::server::testing
