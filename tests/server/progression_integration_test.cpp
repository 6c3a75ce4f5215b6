#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/progression/built_in_rules.hpp"
#include "tests/server/progression_fixture.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::server::testing {
namespace {

using nlohmann::json;

using ProgressionFlow = ProgressionFixture;

TEST_F(ProgressionFlow, AWeekOfDailyLoginsWithAMissedDay) {
    const TestUser user = User("device-progress-login");
    const int coinsOfDay[] = {50, 75, 100, 125, 150, 200, 300};
    struct Step {
        int Day;     // days after kSeasonDay
        int Streak;  // expected
    };
    // Day 3 is missed: day 4 starts again at 1; days 4 to 10 are a full week, day 11 wraps.
    const Step steps[] = {{0, 1}, {1, 2}, {2, 3}, {4, 1},  {5, 2}, {6, 3},
                          {7, 4}, {8, 5}, {9, 6}, {10, 7}, {11, 1}};
    int expected = kStartingCoins;
    for (const Step& step : steps) {
        // Late in the day and just after midnight: both belong to the day.
        server_.SetClock(kSeasonDay + step.Day * kDay);
        const json first = Ok(user, "claim_daily_login");
        expected += coinsOfDay[step.Streak - 1];
        // The answer carries the balance the claim left.
        const json wallet{{"coins", expected}, {"gems", kStartingGems}};
        EXPECT_EQ(first, (json{{"alreadyClaimed", false},
                               {"streak", step.Streak},
                               {"coins", coinsOfDay[step.Streak - 1]},
                               {"wallet", wallet}}))
            << "day " << step.Day;
        server_.SetClock(kSeasonDay + step.Day * kDay + kDay / 2 - 1);
        EXPECT_EQ(Ok(user, "claim_daily_login"), (json{{"alreadyClaimed", true},
                                                       {"streak", step.Streak},
                                                       {"coins", 0},
                                                       {"wallet", wallet}}));
    }
    EXPECT_EQ(Wallet(user)["coins"], expected);
    ExpectAuditClean();
}

TEST_F(ProgressionFlow, MissionsAreCompletedByMatchesPlayedThroughTheSocket) {
    const TestUser a = User("device-progress-mission-a"), b = User("device-progress-mission-b");
    const auto missions = [&](const TestUser& user) {
        std::map<std::string, json> byType;
        const json home = Ok(user, "player_home");
        for (const json& m : home["dailyMissions"]["missions"]) byType[m["type"]] = m;
        return byType;
    };
    auto mine = missions(a);
    ASSERT_EQ(mine.size(), 3u);
    EXPECT_EQ(mine["matches"]["id"], "2026-12-01:play_3");
    EXPECT_EQ(Call(a, "claim_mission", {{"id", "2026-12-01:play_3"}}).second["error"]["code"],
              "mission_incomplete");

    for (int i = 0; i < 3; ++i) PlayMatch(a, b);
    mine = missions(a);
    EXPECT_EQ(mine["matches"]["progress"], 3);
    EXPECT_EQ(mine["wins"]["progress"], 0);
    EXPECT_EQ(missions(b)["wins"]["progress"], 1) << "capped at the target";

    const int before = Wallet(a)["coins"];
    const json wallet{{"coins", before + 100}, {"gems", Wallet(a)["gems"]}};
    EXPECT_EQ(Ok(a, "claim_mission", {{"id", "2026-12-01:play_3"}}),
              (json{{"alreadyClaimed", false}, {"coins", 100}, {"wallet", wallet}}));
    EXPECT_EQ(Ok(a, "claim_mission", {{"id", "2026-12-01:play_3"}}),
              (json{{"alreadyClaimed", true}, {"coins", 0}, {"wallet", wallet}}));
    EXPECT_EQ(Wallet(a)["coins"], before + 100);
    EXPECT_EQ(missions(a)["matches"]["claimed"], true);
    EXPECT_EQ(Call(a, "claim_mission", {{"id", "2026-12-01:win_1"}}).first, 409);
    EXPECT_EQ(Ok(b, "claim_mission", {{"id", "2026-12-01:win_1"}})["coins"], 150);

    // The next day brings other missions, counted from 0; yesterday's stay claimable.
    server_.SetClock(kSeasonDay + kDay);
    mine = missions(a);
    ASSERT_TRUE(mine.count("online_matches"));
    EXPECT_EQ(mine["online_matches"]["progress"], 0);
    PlayMatch(b, a);
    PlayMatch(a, b);
    EXPECT_EQ(missions(a)["online_matches"]["progress"], 2);
    EXPECT_EQ(Ok(a, "claim_mission", {{"id", "2026-12-02:online_2"}})["coins"], 120);
    EXPECT_EQ(Ok(b, "claim_mission", {{"id", "2026-12-01:play_3"}})["coins"], 100);
    ExpectAuditClean();
}

TEST_F(ProgressionFlow, ASeasonTierIsReachedAndBothTracksClaimedPremiumOnlyOnceGranted) {
    const TestUser a = User("device-progress-season-a"), b = User("device-progress-season-b");
    // Player b has no XP yet, so even the first free tier is closed.
    EXPECT_EQ(Call(b, "season_claim", {{"tier", 1}, {"track", "free"}}).second["error"]["code"],
              "tier_locked");
    // The sum meets the 50 XP of tier 1 exactly, which shows that reaching the limit is enough.
    // The loser gets the 20 XP for playing and stays below it.
    PlayMatch(a, b);  // b: 20 + 30 XP, tier 1 at 50
    json status = Ok(b, "season_status");
    EXPECT_EQ(status["config"]["title"], "Season of Embers");
    EXPECT_EQ(status["config"]["active"], true);
    EXPECT_EQ(status["progress"]["xp"], 50);
    EXPECT_EQ(status["progress"]["tier"], 1);
    EXPECT_EQ(status["progress"]["premium"], false);
    EXPECT_EQ(Ok(a, "season_status")["progress"]["xp"], 20);

    // Taken after the match and before the first claim, so the later difference holds the claims
    // alone.
    const json before = Wallet(b);
    EXPECT_EQ(Ok(b, "season_claim", {{"tier", 1}, {"track", "free"}})["alreadyClaimed"], false);
    EXPECT_EQ(Ok(b, "season_claim", {{"tier", 1}, {"track", "free"}})["alreadyClaimed"], true);
    // The tier is reached and its free reward taken, so the lack of premium is the one reason left
    // to refuse.
    const auto [refused, why] = Call(b, "season_claim", {{"tier", 1}, {"track", "premium"}});
    EXPECT_EQ(refused, 403);
    EXPECT_EQ(why["error"]["code"], "premium_required");

    std::string output;
    // The command runs against the data of the live server, and the next status must show the
    // grant without a restart.
    EXPECT_EQ(server_.RunCommand("grant-premium " + b.UserId, output), 0) << output;
    // An unknown account must give a failing exit code, so that whoever runs the command learns
    // that nothing was granted.
    EXPECT_NE(server_.RunCommand("grant-premium u_nobody", output), 0);
    EXPECT_EQ(Ok(b, "season_status")["progress"]["premium"], true);
    EXPECT_EQ(Ok(b, "season_claim", {{"tier", 1}, {"track", "premium"}})["alreadyClaimed"], false);
    EXPECT_EQ(Ok(b, "season_claim", {{"tier", 1}, {"track", "premium"}})["alreadyClaimed"], true);
    // Premium opens the track but not the tier: with 50 XP tier 2 is still locked, and the status
    // is 409 rather than 403.
    EXPECT_EQ(Call(b, "season_claim", {{"tier", 2}, {"track", "premium"}}).first, 409);
    const json after = Wallet(b);
    // The free reward of 100 and the premium one of 200, each once. The repeated claims above
    // would show here if they had paid.
    EXPECT_EQ(after["coins"], before["coins"].get<int>() + 100 + 200);
    EXPECT_EQ(after["gems"], before["gems"].get<int>() + 5);
    status = Ok(b, "season_status");
    EXPECT_EQ(status["progress"]["claimedFree"], json::array({1}));
    EXPECT_EQ(status["progress"]["claimedPremium"], json::array({1}));
    EXPECT_EQ(Ok(b, "chests_status")["seasonChests"], 1) << "a tier reached brings a chest";

    // After the season's end matches add no season XP.
    server_.SetClock(1803859200);
    PlayMatch(a, b);
    status = Ok(b, "season_status");
    EXPECT_EQ(status["config"]["active"], false);
    EXPECT_EQ(status["progress"]["xp"], 50);
    ExpectAuditClean();
}

TEST_F(ProgressionFlow, TheFreeChestWaitsAndTheVictoryChestFillsWithWins) {
    const TestUser a = User("device-progress-chest-a"), b = User("device-progress-chest-b");
    json status = Ok(b, "chests_status");
    EXPECT_EQ(status["freeAvailable"], true);
    const json opened = Ok(b, "chest_claim", {{"type", "free"}});
    EXPECT_EQ(opened["coins"], 40);
    EXPECT_EQ(opened["status"]["freeAvailable"], false);
    // The wait is four hours from the opening, so a chest opened at noon returns at 16:00.
    EXPECT_EQ(opened["status"]["freeAvailableAt"], kSeasonDay + 4 * 3600);
    EXPECT_EQ(Call(b, "chest_claim", {{"type", "free"}}).second["error"]["code"],
              "chest_not_ready");
    // One second before the deadline the chest is still closed, and on the deadline itself it is
    // open; the pair of checks fixes the limit to the second.
    server_.SetClock(kSeasonDay + 4 * 3600 - 1);
    EXPECT_EQ(Ok(b, "chests_status")["freeAvailable"], false);
    server_.SetClock(kSeasonDay + 4 * 3600);
    EXPECT_EQ(Ok(b, "chests_status")["freeAvailable"], true);
    EXPECT_EQ(Ok(b, "chest_claim", {{"type", "free"}})["coins"], 40);

    // Refused with no wins at all, before the loop fills the chest.
    EXPECT_EQ(Call(b, "chest_claim", {{"type", "victory"}}).first, 409);
    for (int win = 1; win <= 3; ++win) {
        PlayMatch(a, b);
        status = Ok(b, "chests_status");
        EXPECT_EQ(status["victoryWins"], win);
        // Ready at the third win and not sooner: wins 1 and 2 must answer false.
        EXPECT_EQ(status["victoryReady"], win == 3);
    }
    // The same three matches were losses for a, so they fill nothing.
    EXPECT_EQ(Ok(a, "chests_status")["victoryWins"], 0);
    const json victory = Ok(b, "chest_claim", {{"type", "victory"}});
    EXPECT_EQ(victory["coins"], 120);
    EXPECT_EQ(victory["gems"], 2);
    // Opening the chest uses up the three wins, which is why the claim after it is refused until
    // three more are won.
    EXPECT_EQ(victory["status"]["victoryWins"], 0);
    EXPECT_EQ(victory["status"]["victoryTarget"], 3);
    EXPECT_EQ(Call(b, "chest_claim", {{"type", "victory"}}).first, 409);
    // Winning ordinary matches grants no tournament chest, so this one has not been earned.
    EXPECT_EQ(Call(b, "chest_claim", {{"type", "tournament"}}).second["error"]["code"],
              "chest_not_ready");
    ExpectAuditClean();
}

TEST_F(ProgressionFlow, AnAchievementIsClaimedTierByTier) {
    const TestUser a = User("device-progress-ach-a"), b = User("device-progress-ach-b");
    const auto find = [&](const TestUser& user, const std::string& prefix) {
        const json status = Ok(user, "achievements_status");
        for (const json& entry : status["achievements"]) {
            if (entry["id"].get<std::string>().rfind(prefix, 0) == 0) return entry;
        }
        return json();
    };
    EXPECT_EQ(find(a, "first_steps:")["claimable"], false);
    PlayMatch(a, b);
    const json first = find(a, "first_steps:");
    EXPECT_EQ(first["id"], "first_steps:1");
    EXPECT_EQ(first["title"], "First Steps 1");
    EXPECT_EQ(first["progress"], 1);
    EXPECT_EQ(first["claimable"], true);
    EXPECT_EQ(find(a, "victor:")["claimable"], false);
    EXPECT_EQ(find(b, "victor:")["claimable"], true);

    const int before = Wallet(a)["coins"];
    const json wallet{{"coins", before + 50}, {"gems", Wallet(a)["gems"]}};
    EXPECT_EQ(Ok(a, "achievement_claim", {{"id", "first_steps:1"}}),
              (json{{"alreadyClaimed", false}, {"coins", 50}, {"gems", 0}, {"wallet", wallet}}));
    EXPECT_EQ(Ok(a, "achievement_claim", {{"id", "first_steps:1"}})["alreadyClaimed"], true);
    EXPECT_EQ(Wallet(a)["coins"], before + 50);
    const json next = find(a, "first_steps:");
    EXPECT_EQ(next["id"], "first_steps:2");
    EXPECT_EQ(next["target"], 10);
    EXPECT_EQ(next["claimed"], false);
    EXPECT_EQ(next["claimable"], false);
    EXPECT_EQ(Call(a, "achievement_claim", {{"id", "first_steps:2"}}).second["error"]["code"],
              "achievement_incomplete");
    ExpectAuditClean();
}

TEST_F(ProgressionFlow, AnEventStartsAndEndsAndTheNextIsNamed) {
    const TestUser user = User("device-progress-event");
    constexpr std::int64_t kRushStart = 1797724800, kRushEnd = 1799020800;
    constexpr std::int64_t kWeekendStart = 1799452800, kWeekendEnd = 1799625600;
    const json rush = {{"title", "Winter Rush"},
                       {"endsAt", kRushEnd},
                       {"coinMultiplier", 1.5},
                       {"xpMultiplier", 2.0},
                       {"contentLabel", "skins-classic"},
                       {"remote", true},
                       {"id", "winter_rush"},
                       {"startsAt", kRushStart}};
    const json weekend = {
        {"title", "Weekend Rush"}, {"endsAt", kWeekendEnd},           {"coinMultiplier", 1.5},
        {"xpMultiplier", 1.5},     {"contentLabel", "skins-classic"}, {"remote", true},
        {"id", "weekend_rush"},    {"startsAt", kWeekendStart}};
    server_.SetClock(kRushStart - 1);
    EXPECT_EQ(Ok(user, "events_status"), (json{{"events", json::array()}, {"next", rush}}));
    server_.SetClock(kRushStart);
    EXPECT_EQ(Ok(user, "events_status"),
              (json{{"events", json::array({rush})}, {"next", weekend}}));
    // While it runs, the free chest's coins are multiplied.
    EXPECT_EQ(Ok(user, "chest_claim", {{"type", "free"}})["coins"], 60);
    server_.SetClock(kRushEnd);
    EXPECT_EQ(Ok(user, "events_status"), (json{{"events", json::array()}, {"next", weekend}}));
    // The weekly event comes back a week later, with the dates of that week.
    server_.SetClock(kWeekendStart + 7 * kDay + 1);
    const json again = Ok(user, "events_status");
    ASSERT_EQ(again["events"].size(), 1u) << again.dump();
    EXPECT_EQ(again["events"][0]["id"], "weekend_rush");
    EXPECT_EQ(again["events"][0]["startsAt"], kWeekendStart + 7 * kDay);
    EXPECT_EQ(again["next"]["startsAt"], kWeekendStart + 14 * kDay);
}

TEST_F(ProgressionFlow, BadInputAnswersClearErrorsAndChangesNothing) {
    const TestUser user = User("device-progress-bad");
    // The win gives the user 50 season XP and the first victory, so there are real rewards open
    // that a badly handled claim could take by mistake.
    PlayMatch(User("device-progress-bad-other"), user);
    const json wallet = Wallet(user);
    struct Case {
        const char* Id;
        json Body;
        int Status;
        const char* Code;
    };
    // A missing field, a wrong JSON type or a word outside the allowed set answers 400. A
    // well-formed value that names nothing answers 404, such as tier 99, or an achievement id
    // whose tier is absent or not a number.
    const Case cases[] = {
        {"claim_mission", json::object(), 400, "invalid_argument"},
        {"claim_mission", {{"id", 5}}, 400, "invalid_argument"},
        {"claim_mission", {{"id", "2026-12-01:nothing"}}, 404, "mission_not_found"},
        {"claim_mission", {{"id", "nothing"}}, 404, "mission_not_found"},
        {"season_claim", {{"tier", 1}, {"track", "gold"}}, 400, "invalid_argument"},
        {"season_claim", {{"tier", "1"}, {"track", "free"}}, 400, "invalid_argument"},
        {"season_claim", {{"track", "free"}}, 400, "invalid_argument"},
        {"season_claim", {{"tier", 99}, {"track", "free"}}, 404, "tier_not_found"},
        {"season_claim", {{"tier", 0}, {"track", "free"}}, 404, "tier_not_found"},
        {"chest_claim", {{"type", "golden"}}, 400, "invalid_argument"},
        {"chest_claim", {{"type", 3}}, 400, "invalid_argument"},
        {"chest_claim", json::object(), 400, "invalid_argument"},
        {"achievement_claim", {{"id", "nothing:1"}}, 404, "achievement_not_found"},
        {"achievement_claim", {{"id", "victor"}}, 404, "achievement_not_found"},
        {"achievement_claim", {{"id", "victor:9"}}, 404, "achievement_not_found"},
        {"achievement_claim", {{"id", "victor:x"}}, 404, "achievement_not_found"},
        {"achievement_claim", {{"id", json::array()}}, 400, "invalid_argument"},
    };
    for (const Case& c : cases) {
        const auto [status, body] = Call(user, c.Id, c.Body);
        EXPECT_EQ(status, c.Status) << c.Id << " " << c.Body.dump() << " " << body.dump();
        EXPECT_EQ(body["error"]["code"], c.Code) << c.Id << " " << c.Body.dump();
        // The code is for programs and is compared exactly; the message is for people, so it only
        // has to be there.
        EXPECT_FALSE(body["error"]["message"].get<std::string>().empty());
    }
    // The whole wallet is compared, so a change in any of its fields counts.
    EXPECT_EQ(Wallet(user), wallet);
    // Tier 1 is reached and still unclaimed, so none of the refused season claims marked it as
    // taken.
    EXPECT_EQ(Ok(user, "season_status")["progress"]["claimedFree"], json::array());
    EXPECT_EQ(Ok(user, "achievements_status")["achievements"][1]["claimable"], true);
}

// The server does not start on a rules folder with a bad file, and says why.
TEST(ProgressionStart, AMalformedRulesFileStopsTheServerWithAClearMessage) {
    const velmora::testing::TempFolder folder("velmora-bad-rules");
    const BuiltInRuleTexts shipped = BuiltInRules();
    // Five files are the shipped ones and season.json alone is bad, so the message can have one
    // cause. It has an id but no version, which is the field the message must name.
    const std::pair<const char*, std::string_view> files[] = {
        {"login.json", shipped.Login},
        {"missions.json", shipped.Missions},
        {"season.json", R"({"id":"s"})"},
        {"chests.json", shipped.Chests},
        {"achievements.json", shipped.Achievements},
        {"events.json", shipped.Events}};
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the server reads them.
    for (const auto& [name, text] : files) std::ofstream(folder.Path() / name) << text;
    const auto config = folder.Path() / "server.toml";
    std::ofstream(config) << "[progression]\nrules_dir = \"" << folder.Path().string() << "\"\n";
    // Paths are quoted because popen passes the line to a shell. Port 0 lets the system choose a
    // free port, and the error stream is joined to the output because popen reads just one stream.
    const std::string command = std::string(VELMORA_SERVER_BINARY) + " --config '" +
                                config.string() + "' --data-dir '" +
                                (folder.Path() / "data").string() + "' --port 0 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // fread gives 0 once the output is closed, which ends the loop.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // pclose waits for the process and returns a wait status, not the exit code itself. Both
    // macros are needed to tell an orderly exit with 1 from death by a signal.
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_NE(output.find("progression rules " + (folder.Path() / "season.json").string() +
                          ": version: is missing"),
              std::string::npos)
        << output;
    // The rules have to be refused before the server opens its port, so no client could have
    // reached it.
    EXPECT_EQ(output.find("event=listening"), std::string::npos) << output;
}

}  // namespace
}  // namespace velmora::server::testing
