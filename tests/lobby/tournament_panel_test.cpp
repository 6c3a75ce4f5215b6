/*
 * Takes one client through a tournament's life in the lobby panel: registering with a fee, a
 * bracket in its second round, and a finished cup. Registration goes through real taps against a
 * test server. The later stages would need eight players, so they are written into the server's
 * database between a stop and a start, and the test then waits for the running client to show
 * them. Each stage builds on the state the one before it stored, so their order is fixed.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/tournament_panel_controller.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::testing {
namespace {

using nlohmann::json;

struct Shape {
    // Ends the picture names and, after "Shape", the test names.
    const char* name;
    engine::ScreenSize screen;
};
constexpr Shape kShapes[] = {{"9x16", {1080, 1920}}, {"16x9", {1920, 1080}}};

// The tournament panel against a real server: registration through the panel, then the
// tournament as the server stores it mid-bracket and completed (written into its database
// while it is stopped), each drawn for people to look at.
class TournamentPanelTest : public ::testing::TestWithParam<Shape> {
  protected:
    // Must come before the client, which is built from its settings.
    networking::testing::TestServer server;
    GameClient a{server.ClientSettings(), NewDataFolder(), GetParam().screen};
    std::filesystem::path folder = std::filesystem::path(VELMORA_SCREENSHOT_DIR) / "shapes";

    // Needs the lobby to be loaded. The client stays in the lobby while the server restarts, so
    // the test can keep one reference to the panel throughout.
    lobby::TournamentPanelController& Panel() { return *a.Lobby()->tournamentController; }
    // A missing label reads as empty text, so a wait simply goes on and a comparison fails without
    // a crash.
    static std::string Text(engine::Text* label) { return label ? label->GetText() : ""; }
    bool Pump(const std::function<bool()>& done) { return PumpUntil({&a}, done); }

    void Shoot(const std::string& name) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (name + "-" + GetParam().name + ".png");
        // An old picture is removed first, so the check below proves that this run wrote the file.
        std::filesystem::remove(file);
        a.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    // Replaces the stored form of the tournament `a` registered for, with a restart around
    // it: the server reads its tournaments when it starts.
    void Store(const std::function<void(json&)>& change) {
        // Stopped before the file is opened, so the server cannot write its own copy of the state
        // over the change.
        server.Stop();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(server.DatabasePath().string().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* read = nullptr;
        // The highest seq is the newest tournament, the one the client has just registered for.
        sqlite3_prepare_v2(db, "SELECT state FROM tournaments ORDER BY seq DESC LIMIT 1", -1, &read,
                           nullptr);
        ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
        // The column text belongs to the statement, so it is parsed into a separate object before
        // the statement is finalized.
        json state = json::parse(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
        sqlite3_finalize(read);
        change(state);
        // Goes up with each rewrite, so a changed state is not stored under the revision it had
        // before.
        state["revision"] = state["revision"].get<int>() + 1;
        sqlite3_stmt* write = nullptr;
        // The status is kept both in its own column and inside the JSON; both are written from the
        // same object so that they agree.
        sqlite3_prepare_v2(db, "UPDATE tournaments SET status = ?1, state = ?2 WHERE id = ?3", -1,
                           &write, nullptr);
        // Named strings keep the text alive for the binds, and SQLITE_TRANSIENT makes SQLite take
        // its own copy as well.
        const std::string status = state["status"], text = state.dump(), id = state["id"];
        sqlite3_bind_text(write, 1, status.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(write, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(write, 3, id.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(write), SQLITE_DONE);
        sqlite3_finalize(write);
        sqlite3_close(db);
        server.Start();
    }
};

// Seven more players and the first round decided: `me` won, the others' games as listed.
void MidBracket(json& t, const std::string& me) {
    const char* names[] = {"Nadia", "Omar", "Lena", "Yusuf", "Mira", "Karim", "Sofia"};
    // Seeds run from 2 to 8, from Nadia as u_0 to Sofia as u_6, leaving seed 1 for the registered
    // player.
    for (int i = 0; i < 7; ++i) {
        t["entrants"].push_back({{"userId", "u_" + std::to_string(i)},
                                 {"username", names[i]},
                                 {"joinedAt", 1},
                                 {"seed", i + 2}});
    }
    // Relies on `me` being the only entrant before the loop, and so the first in the list.
    t["entrants"][0]["seed"] = 1;
    // An empty winner makes a live game with no decision; any other value makes a completed one
    // that was played. Round 2, slot 1 gets the id "g_21" and the match id "m_tournament_21".
    const auto game = [](int round, int slot, std::string a, std::string b, std::string winner) {
        return json{{"id", "g_" + std::to_string(round) + std::to_string(slot)},
                    {"round", round},
                    {"slot", slot},
                    {"playerA", a},
                    {"playerB", b},
                    {"matchId", "m_tournament_" + std::to_string(round) + std::to_string(slot)},
                    {"status", winner.empty() ? "live" : "completed"},
                    {"winner", winner},
                    {"decision", winner.empty() ? "" : "played"}};
    };
    // Neighbouring winners meet in the next round: slots 0 and 1 send `me` and u_2 to slot 0 of
    // round 2, slots 2 and 3 send u_3 and u_6 to slot 1. The game of `me` is left live so that
    // there is a match to join, while the other is already won by u_6.
    t["games"] = json::array({game(1, 0, me, "u_0", me), game(1, 1, "u_1", "u_2", "u_2"),
                              game(1, 2, "u_3", "u_4", "u_3"), game(1, 3, "u_5", "u_6", "u_6"),
                              game(2, 0, me, "u_2", ""), game(2, 1, "u_3", "u_6", "u_6")});
    t["status"] = "running";
    t["currentRound"] = 2;
}

TEST_P(TournamentPanelTest, RegistrationMidBracketAndCompleted) {
    ASSERT_TRUE(Pump([&] { return a.Lobby() && a.Lobby()->CurrentProfile(); }));
    const std::string me = a.Lobby()->CurrentProfile()->userId;
    ASSERT_TRUE(a.Tap("Tournament"));
    lobby::TournamentPanelController& panel = Panel();
    // The label alone is not enough, as the tap that follows needs an enabled button.
    ASSERT_TRUE(Pump([&] {
        return Text(panel.actionLabel) == "REGISTER" && panel.actionButton->Interactable();
    })) << Text(panel.summaryText);
    // The fee is asked for before it is taken: the first tap names it, the second pays.
    const auto coins = [&] { return a.Lobby()->CurrentProfile()->wallet->coins; };
    const auto coinsBefore = coins();
    ASSERT_TRUE(a.Tap("TournamentAction"));
    ASSERT_TRUE(Pump([&] { return Text(panel.actionLabel) == "PAY 100 COINS"; }))
        << Text(panel.actionLabel) << " / " << Text(panel.summaryText);
    EXPECT_EQ(Text(panel.frame.statusText),
              "Entry costs 100 coins, given back if you leave before the start. Tap PAY 100 "
              "COINS to register.");
    Shoot("tournament-fee");
    // Lets time pass with the question open: the panel must neither drop it nor take the fee by
    // itself.
    for (int frame = 0; frame < 250; ++frame) a.Frame();
    EXPECT_EQ(Text(panel.actionLabel), "PAY 100 COINS") << "a refresh keeps the question";
    EXPECT_EQ(coins(), coinsBefore);
    ASSERT_TRUE(a.Tap("TournamentAction"));
    ASSERT_TRUE(Pump([&] { return Text(panel.actionLabel) == "LEAVE"; }))
        << Text(panel.frame.statusText);
    EXPECT_EQ(Text(panel.frame.statusText), "Registered for the tournament.");
    // Waited for separately, as the balance comes from the lobby's profile and not from the
    // panel's label.
    ASSERT_TRUE(Pump([&] { return coins() == coinsBefore - 100; }));
    EXPECT_EQ(Text(panel.titleText), "VELMORA KNOCKOUT CUP");
    EXPECT_EQ(Text(panel.summaryText),
              "1/8 PLAYERS  \u2022  REGISTRATION\nENTRY FEE  100 COINS  \u2022  CHAMPION REWARD  "
              "1,500 COINS + 20 GEMS");
    EXPECT_EQ(Text(panel.bracketText), "Bracket will be generated when all players register.");
    // With one player of eight there is no game to join yet.
    EXPECT_FALSE(panel.joinButton->Interactable());
    Shoot("tournament-registration");

    // Mid-bracket: the first round decided, the second live; the server opens our game.
    Store([&](json& t) { MidBracket(t, me); });
    // This wait also covers the time the client needs to reach the restarted server and fetch the
    // new state.
    ASSERT_TRUE(Pump([&] { return Text(panel.joinLabel) == "JOIN MATCH"; }))
        << Text(panel.summaryText) << " / " << Text(panel.frame.statusText);
    // Only the first line is compared; the fee and reward line was checked in full during
    // registration.
    EXPECT_EQ(Text(panel.summaryText).substr(0, Text(panel.summaryText).find('\n')),
              "8/8 PLAYERS  \u2022  LIVE  \u2022  ROUND 2");
    EXPECT_EQ(Text(panel.actionLabel), "LOCKED");
    EXPECT_FALSE(panel.actionButton->Interactable());
    const std::string bracket = Text(panel.bracketText);
    // The searches begin after the player's own name, which the test never sets and so cannot
    // spell out.
    EXPECT_NE(bracket.find("  vs  Nadia   \u2192   "), std::string::npos) << bracket;
    EXPECT_NE(bracket.find("\n\nROUND 2\n"), std::string::npos) << bracket;
    // Spans two lines, which proves the order of the slots as well as the two forms: a live game
    // is marked, a decided one names its winner.
    EXPECT_NE(bracket.find("  vs  Lena   [LIVE]\n\u2022 Yusuf  vs  Sofia   \u2192   Sofia"),
              std::string::npos)
        << bracket;
    Shoot("tournament-bracket");

    // Completed: we lost the second round; Sofia is champion.
    Store([&](json& t) {
        // Indexes 4 and 5 are the two games of round 2, after the four of round 1.
        t["games"][4]["status"] = "completed";
        t["games"][4]["winner"] = "u_2";
        t["games"][5]["status"] = "completed";
        t["games"][5]["winner"] = "u_6";
        // The final is between the winners of those two games, Lena as u_2 and Sofia as u_6.
        t["games"].push_back({{"id", "g_30"},
                              {"round", 3},
                              {"slot", 0},
                              {"playerA", "u_2"},
                              {"playerB", "u_6"},
                              {"matchId", "m_tournament_30"},
                              {"status", "completed"},
                              {"winner", "u_6"},
                              {"decision", "played"}});
        t["status"] = "completed";
        t["currentRound"] = 3;
        t["champion"] = "u_6";
        t["completedAt"] = 4102444800;
    });
    ASSERT_TRUE(Pump([&] { return Text(panel.actionLabel) == "COMPLETED"; }));
    // The state holds only the id u_6; the panel must turn it into the entrant's name.
    EXPECT_EQ(Text(panel.frame.statusText), "Champion: Sofia");
    // The join label no longer offers the player's earlier game once the cup is over.
    EXPECT_EQ(Text(panel.joinLabel), "NO MATCH YET");
    Shoot("tournament-completed");
}

INSTANTIATE_TEST_SUITE_P(Shapes, TournamentPanelTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string("Shape") + info.param.name;
                         });

}  // namespace
}  // namespace velmora::testing
