/*
 * Opens the lobby's progression panels in one client against a real server and checks their texts,
 * buttons and payments. The client's calls pass through a relay, which lets a test record them,
 * cut them or answer them with an error. Two things are steered behind the client's back: the
 * server's progression clock, through a file, and the account's progress, through direct writes to
 * the database. The tests set the clock before they wait for the home data, and seed progress only
 * after that, when the account is known.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "lobby/achievements_panel_controller.hpp"
#include "lobby/chests_panel_controller.hpp"
#include "lobby/claim_row_view.hpp"
#include "lobby/events_panel_controller.hpp"
#include "lobby/lobby_controller.hpp"
#include "lobby/season_panel_controller.hpp"
#include "tests/app/support/game_client.hpp"
#include "tests/networking/support/recording_relay.hpp"
#include "tests/networking/support/test_server.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::testing {
namespace {

// 2026-12-21 12:00 UTC in the shipped rules: the season runs, so does "Winter Rush", and the
// day's missions are play_3, win_1 and capture_5.
constexpr std::int64_t kInRush = 1797854400;

// The progression panels against a real server whose progression clock the test sets: the
// rows in their claimable, claimed and locked states, a chest counting down, pictures of each.
class ProgressPanelsTest : public ::testing::Test {
  protected:
    // The order of these members matters: the folder gives the clock path, the server reads that
    // path, the relay needs the server's port and the client needs the relay's. They are destroyed
    // in reverse, so the client goes first.
    TempFolder clockFolder{"velmora-progress-clock"};
    std::filesystem::path clock = clockFolder.Path() / "clock";
    networking::testing::TestServer server{
        [this](server::ServerConfig& config) { config.TestClockFile = clock; }};
    // In front of the server, to fail the panels' calls on demand.
    networking::testing::RecordingRelay relay{server.Port()};
    // Connecting to the relay's port instead of the server's is what makes Inject work on this
    // client.
    GameClient a{server.PlainSettings(relay.Port()), NewDataFolder()};
    std::filesystem::path folder = VELMORA_SCREENSHOT_DIR;

    // Opening the stream truncates the file, so it holds just the latest time in Unix seconds.
    void SetClock(std::int64_t unix) { std::ofstream(clock) << unix << "\n"; }

    // Dereferences the client's lobby, so wait until a.Lobby() is set before calling this.
    lobby::LobbyController& Lobby() { return *a.Lobby(); }

    // Progress as matches would have left it, written into the server's database.
    void SeedProgress(const std::string& userId) {
        // Writes through a second connection while the server is running. The UPDATE statements
        // change only mission rows that already exist, so the account's daily missions must have
        // been created first.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(server.DatabasePath().string().c_str(), &db), SQLITE_OK);
        // Waits up to ten seconds for a lock held by the server instead of failing at once with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 10000);
        const std::string u = "'" + userId + "'";
        // The numbers pick the states the panels show: 3 matches and 1 win complete two missions
        // while 2 captures leave the third at 2/5. The 160 season XP reaches tier 2, 2 victory
        // wins stay one short of the 3 a chest needs, and 2 granted season chests are ready to
        // open.
        const std::string sql =
            "INSERT INTO progress_counters (account_id, key, value) VALUES (" + u +
            ", 'total:matches', 12), (" + u + ", 'total:wins', 1), (" + u +
            ", 'season:season_embers:xp', 160), (" + u + ", 'chest:victory_wins', 2), (" + u +
            ", 'chest:season_granted', 2);"
            " UPDATE daily_missions SET progress = 3 WHERE user_id = " +
            u +
            " AND type = 'matches'; UPDATE daily_missions SET progress = 1 WHERE user_id = " + u +
            " AND type = 'wins'; UPDATE daily_missions SET progress = 2 WHERE user_id = " + u +
            " AND type = 'captures';";
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        // SQLite allocates the message, so it has to be freed here; on success it is null, which
        // sqlite3_free accepts.
        sqlite3_free(error);
        sqlite3_close(db);
    }

    void Shoot(const char* name) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / name;
        // Without this, a picture left from an earlier run would satisfy the check below.
        std::filesystem::remove(file);
        a.Screenshot(file);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    bool Pump(const std::function<bool()>& done) { return PumpUntil({&a}, done); }

    // Runs a direct call on a controller or row with the client's engine bound, which a tap by
    // node name does not need from the test.
    template <class Action>
    void Act(Action action) {
        engine::Engine::Binding binding(a.Engine());
        action();
    }

    // A missing label reads as empty text, so waits and failure messages can use it before the
    // panel is filled.
    std::string Text(engine::Text* label) { return label ? label->GetText() : ""; }

    // The rows of the user's ledger: every payment is one.
    int LedgerRows(const std::string& userId) {
        // Opens a fresh connection for each count, so the result reflects what the server has
        // committed by then. It returns -1 when no row can be read, which cannot be mistaken for
        // an empty ledger's 0.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(server.DatabasePath().string().c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM ledger WHERE account_id = ?1", -1, &statement,
                           nullptr);
        // SQLITE_TRANSIENT makes SQLite keep its own copy of the id, and -1 lets it measure the
        // length itself.
        sqlite3_bind_text(statement, 1, userId.c_str(), -1, SQLITE_TRANSIENT);
        const int rows =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        // The statement has to be finalized before closing, or sqlite3_close refuses with
        // SQLITE_BUSY and the connection stays open.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }
};

// How a call of a panel fails: its connection cut once the request was read, or an answer
// of the server's error form.
enum class Fault { Dropped, ServerError };

// The fault stays in force for later calls too, until Heal is called.
void Inject(networking::testing::RecordingRelay& relay, Fault fault) {
    if (fault == Fault::Dropped) {
        relay.DropRequests(true);
    } else {
        // The length header is computed from this body, so the message can be changed without
        // adjusting a number.
        const std::string body = R"({"error":{"code":"internal","message":"Storage is busy."}})";
        relay.AnswerWith(
            "HTTP/1.1 500 Internal Server Error\r\nContent-Type: "
            "application/json\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }
}

// Lifts both kinds of fault, so the caller need not know which one was injected.
void Heal(networking::testing::RecordingRelay& relay) {
    relay.DropRequests(false);
    relay.AnswerWith("");
}

TEST_F(ProgressPanelsTest, EachPanelWithRealData) {
    SetClock(kInRush);
    // The home data must be there before the profile is read for its id and the progress is
    // seeded.
    ASSERT_TRUE(Pump([&] { return a.Lobby() && Lobby().CurrentHome(); }));
    SeedProgress(Lobby().CurrentProfile()->userId);

    // Rewards: the daily login, then a claimed, a claimable and a locked mission.
    ASSERT_TRUE(a.Tap("Rewards"));
    // Forgets the calls made so far, so the loop below judges only those that follow the claim.
    relay.Clear();
    ASSERT_TRUE(a.Tap("ClaimDailyLogin"));
    ASSERT_TRUE(Pump([&] {
        return Text(Lobby().dailyLoginStatusText) == "+50 COINS \u2022 STREAK 1/7";
    })) << Text(Lobby().dailyLoginStatusText);
    // The total of 550 already includes the 50 coins just claimed.
    ASSERT_TRUE(Pump([&] { return Text(Lobby().walletText) == "COINS  550     GEMS  10"; }))
        << "the header follows the claim: " << Text(Lobby().walletText);
    for (const auto& request : relay.Requests()) {
        EXPECT_NE(request.target, "/v1/rpc/profile_get") << "the claim's answer has the balance";
    }
    // Waits until the seeded win shows on the row; pressing earlier could meet a mission that
    // still looks unfinished.
    ASSERT_TRUE(Pump([&] { return Text(Lobby().missionRows[1]->progressText) == "1/1"; }));
    Act([&] { Lobby().missionRows[1]->Press(0); });
    ASSERT_TRUE(Pump([&] { return Text(Lobby().missionRows[1]->rewardText) == "CLAIMED"; }));
    EXPECT_EQ(Text(Lobby().statusText), "+225 coins claimed.") << "150 coins times 1.5";
    EXPECT_EQ(Text(Lobby().missionRows[0]->titleText), "PLAY 3 MATCHES");
    // Row 0 has its 3 of 3 matches and can be claimed, while row 2 with 2 of 5 captures cannot.
    EXPECT_TRUE(Lobby().missionRows[0]->buttons[0]->Interactable());
    EXPECT_EQ(Text(Lobby().missionRows[2]->progressText), "2/5");
    EXPECT_FALSE(Lobby().missionRows[2]->buttons[0]->Interactable());
    Shoot("progress-rewards.png");

    // Chests: the free one opened at the device's own time, so that it counts down.
    SetClock(std::chrono::duration_cast<std::chrono::seconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count());
    ASSERT_TRUE(a.Tap("OpenChests"));
    lobby::ChestsPanelController& chests = *Lobby().chestsController;
    ASSERT_TRUE(Pump([&] { return chests.State().has_value(); }));
    Act([&] { chests.ClaimFree(); });
    ASSERT_TRUE(Pump([&] { return chests.State() && !chests.State()->freeAvailable; }));
    // Back to the event's time, as the season and event checks below depend on that date.
    SetClock(kInRush);
    // The chest's content is not fixed here, so only the leading plus sign of the reward is
    // checked.
    EXPECT_EQ(Text(chests.frame.statusText).rfind("+", 0), 0u) << Text(chests.frame.statusText);
    // The remaining time depends on when the text is read, so the comparison stops at the first
    // digit of the hours, which is 0 for a wait of under ten hours.
    EXPECT_EQ(Text(chests.freeText).rfind("FREE CHEST\nREADY IN 0", 0), 0u)
        << Text(chests.freeText);
    EXPECT_EQ(Text(chests.victoryText), "VICTORY CHEST\n2/3");
    EXPECT_EQ(Text(chests.seasonText), "SEASON CHEST\n2 READY");
    // Two of three wins keep the victory chest shut, while the granted season chests make theirs
    // available.
    EXPECT_FALSE(chests.victoryButton->Interactable());
    EXPECT_TRUE(chests.seasonButton->Interactable());
    Shoot("progress-chests.png");
    ASSERT_TRUE(a.Tap("ChestsPanelBack"));
    ASSERT_TRUE(Lobby().rewardsPanel->ActiveSelf()) << "the chests lead back to the rewards";
    ASSERT_TRUE(a.Tap("RewardsPanelBack"));

    // Season: tier 1 claimed on the free track, tier 2 claimable, tier 3 locked, no premium.
    ASSERT_TRUE(a.Tap("Season"));
    lobby::SeasonPanelController& season = *Lobby().seasonController;
    // Three rows are required because the checks below read rows 0 to 2.
    ASSERT_TRUE(Pump([&] { return season.State().has_value() && season.frame.rows.size() >= 3; }));
    // The arguments mean tier 1 and, with false, the free track rather than the premium one.
    Act([&] { season.Claim(1, false); });
    ASSERT_TRUE(Pump([&] { return Text(season.frame.statusText) == "Season reward claimed."; }))
        << Text(season.frame.statusText);
    // The row's label is awaited separately from the status line, as the two need not change in
    // the same frame.
    ASSERT_TRUE(Pump([&] { return Text(season.frame.rows[0]->buttonLabels[0]) == "CLAIMED"; }));
    EXPECT_EQ(Text(season.titleText), "SEASON OF EMBERS");
    EXPECT_EQ(Text(season.progressText), "XP 160 \u2022 TIER 2");
    EXPECT_EQ(Text(season.premiumText), "FREE TRACK");
    // Button 0 belongs to the free track and button 1 to the premium track; the reward text lists
    // them in the same order, one per line.
    EXPECT_EQ(Text(season.frame.rows[1]->buttonLabels[0]), "CLAIM FREE");
    EXPECT_EQ(Text(season.frame.rows[1]->buttonLabels[1]), "PREMIUM");
    EXPECT_EQ(Text(season.frame.rows[2]->buttonLabels[0]), "LOCKED");
    EXPECT_EQ(Text(season.frame.rows[1]->rewardText), "150 COINS\nRoyal Cards");
    // The item rewards show their pictures (tier 2's premium card back), the coins none.
    ASSERT_TRUE(Pump([&] { return season.frame.rows[1]->ShowsRewardPicture(1); }));
    // Checked after the premium picture has arrived, so the missing pictures are not merely still
    // loading.
    EXPECT_FALSE(season.frame.rows[1]->ShowsRewardPicture(0));
    EXPECT_FALSE(season.frame.rows[0]->ShowsRewardPicture(0));
    Shoot("progress-season.png");
    ASSERT_TRUE(a.Tap("SeasonPanelBack"));

    // Achievements: First Steps 1 claimed, Victor 1 claimable, Hunter 1 locked.
    ASSERT_TRUE(a.Tap("Achievements"));
    lobby::AchievementsPanelController& achievements = *Lobby().achievementsController;
    ASSERT_TRUE(Pump([&] { return achievements.frame.rows.size() >= 3; }));
    ASSERT_TRUE(
        Pump([&] { return Text(achievements.frame.rows[0]->titleText) == "First Steps 1"; }));
    // The id joins the achievement and its level, here level 1 of first_steps.
    Act([&] { achievements.Claim("first_steps:1"); });
    ASSERT_TRUE(Pump([&] { return Text(achievements.frame.statusText) == "+50 coins"; }))
        << Text(achievements.frame.statusText);
    // Once level 1 is claimed the same row moves on to level 2, so the title shows that the new
    // data is in.
    ASSERT_TRUE(
        Pump([&] { return Text(achievements.frame.rows[0]->titleText) == "First Steps 2"; }));
    // Progress is not capped at the target: the 12 seeded matches show against 10, and the level
    // can be claimed at once.
    EXPECT_EQ(Text(achievements.frame.rows[0]->progressText), "12/10");
    EXPECT_EQ(Text(achievements.frame.rows[0]->buttonLabels[0]), "CLAIM");
    EXPECT_EQ(Text(achievements.frame.rows[1]->buttonLabels[0]), "CLAIM");
    EXPECT_EQ(Text(achievements.frame.rows[2]->buttonLabels[0]), "LOCKED");
    EXPECT_EQ(Text(achievements.frame.rows[2]->rewardText), "+100 COINS");
    Shoot("progress-achievements.png");
    ASSERT_TRUE(a.Tap("AchievementsPanelBack"));

    // Events: the one running, with its end.
    ASSERT_TRUE(a.Tap("Events"));
    lobby::EventsPanelController& events = *Lobby().eventsController;
    // A row can exist while its node is inactive, so being present is not enough to count as
    // shown.
    ASSERT_TRUE(Pump([&] {
        return !events.frame.rows.empty() && events.frame.rows[0]->GetNode().ActiveSelf();
    }));
    // The coin factor of 1.5 is the one that turned the mission's 150 coins into 225 earlier.
    EXPECT_EQ(Text(events.frame.rows[0]->eventText),
              "WINTER RUSH\nCOINS x1.5   \u2022   XP x2\nEnds: 2027-01-04 00:00 UTC");
    // The panel's general text stays empty while an event row is listed.
    EXPECT_EQ(Text(events.eventsText), "");
    Shoot("progress-events.png");
}

// Every progression panel whose sync fails says so on its status line and keeps its way back;
// opened again once the server answers, it shows its data.
TEST_F(ProgressPanelsTest, AFailedSyncSaysSoAndTheNextOpenLoads) {
    SetClock(kInRush);
    ASSERT_TRUE(Pump([&] { return a.Lobby() && Lobby().CurrentHome(); }));
    struct Case {
        const char* open;
        const char* panel;
        const char* status;
        const char* failure;
        Fault fault;
        std::function<bool()> loaded;
    };
    // The conditions look the controllers up when called, so building this table needs no open
    // panel.
    const Case cases[] = {
        {"Season", "SeasonPanel", "SeasonStatus", "Season sync failed: ", Fault::Dropped,
         [&] { return Lobby().seasonController->State().has_value(); }},
        {"OpenChests", "ChestsPanel", "ChestsStatus", "Chests sync failed: ", Fault::ServerError,
         [&] { return Lobby().chestsController->State().has_value(); }},
        {"Achievements", "AchievementsPanel", "AchievementsStatus", "Achievements sync failed: ",
         Fault::ServerError, [&] { return !Lobby().achievementsController->frame.rows.empty(); }},
        {"Events", "EventsPanel", "EventsStatus", "Events sync failed: ", Fault::Dropped,
         [&] { return !Lobby().eventsController->frame.rows.empty(); }},
        {"Tournament", "TournamentPanel", "TournamentStatus", "Tournament sync failed: ",
         Fault::ServerError, [&] { return a.TextOf("TournamentSummary") != ""; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        // The chests are reached from the rewards panel, so this case takes one more tap on the
        // way in and one more on the way out.
        const bool chests = std::string(c.open) == "OpenChests";
        if (chests) {
            ASSERT_TRUE(a.Tap("Rewards"));
        }
        // The fault has to be in place before the tap, because opening the panel is what starts
        // its sync.
        Inject(relay, c.fault);
        ASSERT_TRUE(a.Tap(c.open));
        // Only the start of the line is compared, since the rest depends on which fault was
        // injected.
        ASSERT_TRUE(Pump([&] { return a.TextOf(c.status).rfind(c.failure, 0) == 0; }))
            << a.TextOf(c.status);
        Heal(relay);
        // The button's name is built from the panel's, as in SeasonPanel and SeasonPanelBack.
        ASSERT_TRUE(a.Tap(c.panel + std::string("Back"))) << "the way back stays";
        ASSERT_TRUE(a.Tap(c.open));
        // An expectation rather than an assertion, so a panel that fails to load is still closed
        // and the remaining cases run.
        EXPECT_TRUE(Pump(c.loaded));
        ASSERT_TRUE(a.Tap(c.panel + std::string("Back")));
        if (chests) {
            ASSERT_TRUE(a.Tap("RewardsPanelBack"));
        }
    }
}

// A claim that fails (its call cut, or answered with a server error) says so and leaves the
// reward to claim again; the retry pays it once, and a claim of what is claimed pays nothing.
TEST_F(ProgressPanelsTest, AFailedClaimCanBeRetriedAndPaysOnce) {
    // The season and its rewards follow the server's clock, so it is set before the lobby loads.
    SetClock(kInRush);
    ASSERT_TRUE(Pump([&] { return a.Lobby() && Lobby().CurrentHome(); }));
    const std::string userId = Lobby().CurrentProfile()->userId;
    SeedProgress(userId);
    struct Case {
        std::vector<const char*> open;
        std::vector<const char*> back;
        const char* failure;
        Fault fault;
        std::function<bool()> ready;  // loaded and no action running
        std::function<void()> claim;
        std::function<engine::Text*()> status;
        std::function<bool(const std::string&)> paid;
        std::function<bool(const std::string&)> claimedBefore;
    };
    // The cases capture this reference, which holds because the test never leaves the lobby.
    lobby::LobbyController& lobby = Lobby();
    const Case cases[] = {
        {{"Season"},
         {"SeasonPanelBack"},
         "Season: ",
         Fault::Dropped,
         [&] {
             // State and rows show that the panel has loaded; a busy frame means an earlier action
             // has not finished yet.
             return lobby.seasonController->State() &&
                    !lobby.seasonController->frame.rows.empty() &&
                    !lobby.seasonController->frame.busy;
         },
         [&] { lobby.seasonController->Claim(1, false); },
         [&] { return lobby.seasonController->frame.statusText; },
         [](const std::string& s) { return s == "Season reward claimed."; },
         [](const std::string& s) { return s == "Reward already claimed."; }},
        {{"Achievements"},
         {"AchievementsPanelBack"},
         "Achievement: ",
         Fault::ServerError,
         [&] {
             return !lobby.achievementsController->frame.rows.empty() &&
                    !lobby.achievementsController->frame.busy;
         },
         [&] { lobby.achievementsController->Claim("first_steps:1"); },
         [&] { return lobby.achievementsController->frame.statusText; },
         [](const std::string& s) { return s == "+50 coins"; },
         [](const std::string& s) { return s == "Achievement already claimed."; }},
        // A free chest once opened is not ready again: a second open is refused.
        {{"Rewards", "OpenChests"},
         {"ChestsPanelBack", "RewardsPanelBack"},
         "Chest: ",
         Fault::Dropped,
         [&] { return lobby.chestsController->State() && !lobby.chestsController->frame.busy; },
         [&] { lobby.chestsController->ClaimFree(); },
         [&] { return lobby.chestsController->frame.statusText; },
         [](const std::string& s) { return s.rfind("+", 0) == 0; },
         [](const std::string& s) { return s.rfind("Chest: ", 0) == 0; }},
    };
    // Each case makes the same claim three times: once with the fault, once healed and once more
    // after it was paid.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open.back());
        for (const char* name : c.open) ASSERT_TRUE(a.Tap(name));
        ASSERT_TRUE(Pump(c.ready));
        // Counted after the panel has loaded and before the fault, so any later difference comes
        // from the claims.
        const int before = LedgerRows(userId);
        Inject(relay, c.fault);
        Act(c.claim);
        ASSERT_TRUE(Pump([&] { return Text(c.status()).rfind(c.failure, 0) == 0; }))
            << Text(c.status());
        EXPECT_EQ(LedgerRows(userId), before) << "nothing paid";
        Heal(relay);
        // Besides the reward, this waits for the failed action to end, so the retry does not start
        // while the frame is busy.
        ASSERT_TRUE(Pump(c.ready)) << "the reward is still there to claim";
        Act(c.claim);
        // The failure text is still on the line when the retry starts, but it does not pass the
        // paid test, so the wait cannot end on it.
        ASSERT_TRUE(Pump([&] { return c.paid(Text(c.status())); })) << Text(c.status());
        const int paid = LedgerRows(userId);
        // Only growth is required, which leaves open how many ledger rows one reward writes.
        EXPECT_GT(paid, before);
        ASSERT_TRUE(Pump(c.ready));
        Act(c.claim);
        // The paid text in turn does not pass this test. For the season the line goes from
        // "Season: ..." to "Season reward claimed." and then to "Reward already claimed."
        ASSERT_TRUE(Pump([&] { return c.claimedBefore(Text(c.status())); })) << Text(c.status());
        EXPECT_EQ(LedgerRows(userId), paid) << "paid once";
        // The back buttons are listed from the innermost panel outwards, so the next case starts
        // from the lobby's main screen.
        for (const char* name : c.back) ASSERT_TRUE(a.Tap(name));
    }
}

// The free chest opened so that it is ready two seconds later by the device's clock: when the
// countdown ends the panel asks the server again, whose answer opens the button.
TEST_F(ProgressPanelsTest, TheFreeChestOpensWhenItsCountdownEnds) {
    // Whole seconds since the Unix epoch, the same unit the clock file holds.
    const auto deviceNow = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    constexpr std::int64_t kWait = 4 * 3600;  // chests.json: freeWaitSeconds
    // The server believes it is 14398 seconds earlier than the device does. A chest opened now is
    // ready 14400 seconds after that, which is two seconds from now on the device's clock.
    SetClock(deviceNow() - kWait + 2);
    ASSERT_TRUE(Pump([&] { return a.Lobby() && Lobby().CurrentHome(); }));
    ASSERT_TRUE(a.Tap("Rewards"));
    ASSERT_TRUE(a.Tap("OpenChests"));
    lobby::ChestsPanelController& chests = *Lobby().chestsController;
    ASSERT_TRUE(Pump([&] { return chests.State().has_value(); }));
    Act([&] { chests.ClaimFree(); });
    // The server's answer has to confirm the opening before the clock is moved, or the claim
    // itself could fall at the later time.
    ASSERT_TRUE(Pump([&] { return chests.State() && !chests.State()->freeAvailable; }));
    EXPECT_FALSE(chests.freeButton->Interactable());
    // Moves the server past the ready time. Left nearly four hours behind, it would still answer
    // that the chest is not available when the panel asks again.
    SetClock(deviceNow() + 60);
    // No tap or claim happens in this wait: pumping frames alone has to bring the countdown to its
    // end and fetch the new state.
    ASSERT_TRUE(Pump([&] { return chests.freeButton->Interactable(); })) << Text(chests.freeText);
    EXPECT_EQ(Text(chests.freeText), "FREE CHEST\nREADY");
}

}  // namespace
}  // namespace velmora::testing
