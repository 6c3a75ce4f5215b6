/*
 * Checks the progression rules that ship with the server and the messages that refuse broken ones.
 * The first tests read sample values from the built-in rules, the missions of two days and the
 * multipliers at the edges of an event. The schedule tests ask for the running and the next window
 * at chosen UTC seconds, first on hand-made schedules, then on the shipped events over nine years.
 * The last tests damage one file or one reward item and compare the error text, since parsing and
 * the catalogue check are separate steps.
 */
#include "server/progression/progression_rules.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "server/economy/store_catalog.hpp"
#include "server/progression/built_in_rules.hpp"
#include "server/progression/progress_book.hpp"

namespace velmora::server {
namespace {

// The numbers below are those of the shipped files, so a change to that content has to be repeated
// here.
TEST(ProgressionRules, TheShippedRulesLoadAndNameOnlyItemsOfTheCatalogue) {
    const ProgressionRules& rules = BuiltInProgressionRules();
    EXPECT_EQ(rules.LoginCoins.size(), 7u);
    EXPECT_EQ(rules.MissionsPerDay, 3);
    EXPECT_EQ(rules.Season.Id, "season_embers");
    EXPECT_EQ(rules.Season.Tiers.size(), 8u);
    // Tiers is indexed from 0, so this is the second tier.
    EXPECT_EQ(rules.Season.Tiers[1].Premium.ItemKind, "card");
    EXPECT_EQ(rules.Chests.VictoryTarget, 3);
    EXPECT_FALSE(rules.Achievements.empty());
    EXPECT_EQ(rules.Events.size(), 3u);
}

TEST(ProgressionRules, TheDaysMissionsMoveOnThroughThePool) {
    const ProgressionRules& rules = BuiltInProgressionRules();
    // Two neighbouring day numbers, one even and one odd, must not begin at the same mission of
    // the pool.
    const auto even = rules.MissionsOn(20788), odd = rules.MissionsOn(20789);
    // Fatal on a wrong size, because the next lines index into the list.
    ASSERT_EQ(even.size(), 3u);
    EXPECT_EQ(even[0]->Id, "play_3");
    EXPECT_EQ(even[1]->Id, "win_1");
    EXPECT_EQ(odd[0]->Id, "home_8");
    EXPECT_EQ(odd[2]->Id, "online_2");
    // The last second of day 20789 still belongs to that day: the division by 86400 rounds down,
    // and one second more would give 20790.
    EXPECT_EQ(DayNumber(20789LL * 86400 + 86399), 20789);
}

TEST(ProgressionRules, EventsMultiplyOnlyWhileTheyRun) {
    const ProgressionRules& rules = BuiltInProgressionRules();
    const EventRule& rush = rules.Events[0];
    // A window includes its StartsAt and excludes its EndsAt. The four checks sit one second apart
    // on either side of those edges, and outside the window the multiplier is 1, which leaves an
    // amount unchanged.
    const EventWindow window = rush.Schedule.First();
    EXPECT_DOUBLE_EQ(rules.CoinMultiplier(window.StartsAt - 1), 1);
    EXPECT_DOUBLE_EQ(rules.CoinMultiplier(window.StartsAt), rush.CoinMultiplier);
    EXPECT_DOUBLE_EQ(rules.XpMultiplier(window.EndsAt - 1), rush.XpMultiplier);
    EXPECT_DOUBLE_EQ(rules.XpMultiplier(window.EndsAt), 1);
}

// Moments written as UTC dates, so that the cases read as a calendar.
std::int64_t Utc(int year, unsigned month, unsigned day, int hour = 0) {
    using namespace std::chrono;
    // The parameters hide the chrono names year, month and day, so the types are written in full.
    // sys_days counts whole days since 1970-01-01.
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // The days become seconds before the hours are added: Utc(1970, 1, 2, 1) is 86400 + 3600 =
    // 90000.
    return duration_cast<seconds>(date.time_since_epoch()).count() + hour * 3600;
}

TEST(EventSchedule, RepeatingWindowsRunAndComeNextOnTheCalendar) {
    // Weekly: Saturday 2027-01-09 00:00 to Monday 00:00. Monthly: day 3, 12:00, for 2 days.
    const EventSchedule weekly({Utc(2027, 1, 9), Utc(2027, 1, 11)}, EventRepeat::Weekly);
    const EventSchedule monthly({Utc(2027, 1, 3, 12), Utc(2027, 1, 5, 12)}, EventRepeat::Monthly);
    const EventSchedule once({Utc(2027, 1, 9), Utc(2027, 1, 11)}, EventRepeat::Once);
    struct Case {
        const char* What;
        const EventSchedule& Schedule;
        std::int64_t Now;
        std::optional<std::int64_t> Running;  // the start of the window that runs
        std::optional<std::int64_t> Next;     // the start of the window after
    };
    // The weekly step is exactly 7 days, so 52 steps after 2027-01-09 fall on 2028-01-08 and not
    // on the same date. The monthly step follows the calendar: from 3 February to 3 March 2028 is
    // 29 days, which a fixed length would miss. At a window's first second it already runs and the
    // next one is a full step away; at its end it no longer runs. A schedule that happens once has
    // no next window from its start on.
    const Case cases[] = {
        {"weekly, before the first", weekly, Utc(2027, 1, 8), {}, Utc(2027, 1, 9)},
        {"weekly, its first second", weekly, Utc(2027, 1, 9), Utc(2027, 1, 9), Utc(2027, 1, 16)},
        {"weekly, its end", weekly, Utc(2027, 1, 11), {}, Utc(2027, 1, 16)},
        {"weekly, a year on", weekly, Utc(2028, 1, 9, 5), Utc(2028, 1, 8), Utc(2028, 1, 15)},
        {"monthly, in February of a leap year", monthly, Utc(2028, 2, 4), Utc(2028, 2, 3, 12),
         Utc(2028, 3, 3, 12)},
        {"monthly, across the year's end", monthly, Utc(2027, 12, 31), {}, Utc(2028, 1, 3, 12)},
        {"monthly, the first of the month", monthly, Utc(2027, 6, 1), {}, Utc(2027, 6, 3, 12)},
        {"monthly, the window's last second", monthly, Utc(2027, 6, 5, 12) - 1, Utc(2027, 6, 3, 12),
         Utc(2027, 7, 3, 12)},
        {"once, before", once, Utc(2027, 1, 1), {}, Utc(2027, 1, 9)},
        {"once, while it runs", once, Utc(2027, 1, 10), Utc(2027, 1, 9), {}},
        {"once, after", once, Utc(2027, 2, 1), {}, {}},
    };
    for (const Case& c : cases) {
        const auto running = c.Schedule.WindowAt(c.Now);
        const auto next = c.Schedule.NextAfter(c.Now);
        // Both sides become an optional start, so that "no window" compares equal to an empty
        // expectation and no empty optional is dereferenced.
        EXPECT_EQ(running ? std::optional(running->StartsAt) : std::nullopt, c.Running) << c.What;
        EXPECT_EQ(next ? std::optional(next->StartsAt) : std::nullopt, c.Next) << c.What;
        if (running) {
            const auto& first = c.Schedule.First();
            // A repeat moves the window without stretching it: the weekly and the monthly one both
            // last 172800 seconds, whatever the length of the month.
            EXPECT_EQ(running->EndsAt - running->StartsAt, first.EndsAt - first.StartsAt) << c.What;
        }
    }
}

// A server started on any day shows a running event or the one that comes next.
TEST(EventSchedule, TheShippedEventsNeverRunOut) {
    const ProgressionRules& rules = BuiltInProgressionRules();
    // The step of 18017 seconds does not divide a day, so the samples drift through the hours
    // instead of testing the same times each day. That makes about 15900 moments, and the
    // assertions are fatal so that a broken schedule stops at its first one.
    for (std::int64_t now = Utc(2026, 12, 1); now < Utc(2036, 1, 1); now += 5 * 3600 + 17) {
        const networking::EventsStatusResponse status = progress::EventsStatus(rules, now);
        ASSERT_TRUE(!status.events.empty() || status.next) << now;
        if (status.next) {
            ASSERT_GT(status.next->startsAt, now);
            // No month is longer than 31 days, so neither a weekly nor a monthly repeat can start
            // later than that after the one before.
            ASSERT_LE(status.next->startsAt - now, 31 * 86400) << now;
        }
        // A listed event must be running at this very second, with the end excluded as in the
        // schedule itself.
        for (const networking::EventSnapshot& event : status.events) {
            ASSERT_LE(event.startsAt, now);
            ASSERT_GT(event.endsAt, now);
        }
    }
}

// Each case replaces one file of the shipped rules and expects the message's end.
TEST(ProgressionRules, AMalformedFileIsRefusedNamingTheFileTheFieldAndTheReason) {
    // The other five texts stay valid, so a refusal can come from nothing but the replaced file.
    const BuiltInRuleTexts shipped = BuiltInRules();
    struct Case {
        const char* File;
        std::string Text;
        std::string Message;
    };
    // Several cases sit right at a limit. A pool of one mission narrows perDay to "1 to 1". 604801
    // seconds is 7 days and one second, too long for a weekly event. 2505600 seconds is 29 days
    // after the epoch, 1970-01-30, and day 30 is outside the 1 to 28 that each month has. Equal
    // xpRequired values are refused as well as falling ones, since a tier must be strictly above
    // the one before.
    const Case cases[] = {
        {"login.json", R"({"days":[1,2,3]})", "login.json: days: must hold the coins of 7 days"},
        {"login.json", R"({"days":[1,2,3,4,5,6,-7]})",
         "login.json: days[6]: must be an integer 0 to 1000000000"},
        {"login.json", "{", "login.json: (file): is not valid JSON"},
        {"missions.json", R"({"perDay":1,"pool":[{"id":"a","type":"jumps","target":1,"coins":1}]})",
         "missions.json: pool[0].type: must be one of matches, wins, captures, finishes, sixes, "
         "online_matches"},
        {"missions.json", R"({"perDay":2,"pool":[{"id":"a","type":"wins","target":1,"coins":1}]})",
         "missions.json: perDay: must be 1 to 1"},
        {"missions.json", R"({"perDay":1,"pool":[{"id":"a","type":"wins","coins":1}]})",
         "missions.json: pool[0].target: is missing"},
        {"season.json",
         R"({"id":"s","version":1,"title":"S","startsAt":10,"endsAt":5,"xpPerMatch":1,)"
         R"("xpPerWin":1,"tiers":[{"tier":1,"xpRequired":5}]})",
         "season.json: endsAt: must be after startsAt"},
        {"season.json",
         R"({"id":"s","version":1,"title":"S","startsAt":1,"endsAt":5,"xpPerMatch":1,)"
         R"("xpPerWin":1,"tiers":[{"tier":1,"xpRequired":5},{"tier":2,"xpRequired":5}]})",
         "season.json: tiers[1].xpRequired: must be above the tier before"},
        {"season.json",
         R"({"id":"s","version":1,"title":"S","startsAt":1,"endsAt":5,"xpPerMatch":1,)"
         R"("xpPerWin":1,"tiers":[{"tier":1,"xpRequired":5,"free":{"coins":"ten"}}]})",
         "season.json: tiers[0].free.coins: must be an integer"},
        {"chests.json", R"({"freeWaitSeconds":0,"victoryTarget":3,"rewards":{}})",
         "chests.json: freeWaitSeconds: must be 1 to 2592000"},
        {"chests.json",
         R"({"freeWaitSeconds":60,"victoryTarget":3,"rewards":{"free":{"coins":1},)"
         R"("victory":{"coins":1},"tournament":{"coins":1}}})",
         "chests.json: rewards.season: is missing"},
        {"achievements.json",
         R"({"achievements":[{"id":"a","title":"A","counts":"wins","tiers":[{"target":3},)"
         R"({"target":2}]}]})",
         "achievements.json: achievements[0].tiers[1].target: must be above the tier before"},
        {"achievements.json", R"({"achievements":[{"id":"Bad Id","title":"A"}]})",
         "achievements.json: achievements[0].id: must be 1 to 64 characters of a-z 0-9 _"},
        {"events.json",
         R"({"events":[{"id":"e","title":"E","startsAt":1,"endsAt":2,)"
         R"("coinMultiplier":0.5}]})",
         "events.json: events[0].coinMultiplier: must be a number from 1 to 10"},
        {"events.json", R"({"events":{}})", "events.json: events: must be an array"},
        {"events.json",
         R"({"events":[{"id":"e","title":"E","startsAt":1,"endsAt":2,"repeat":"daily"}]})",
         "events.json: events[0].repeat: must be once, weekly or monthly"},
        {"events.json",
         R"({"events":[{"id":"e","title":"E","startsAt":0,"endsAt":604801,"repeat":"weekly"}]})",
         "events.json: events[0].endsAt: must be at most 7 days after startsAt when weekly"},
        {"events.json",
         R"({"events":[{"id":"e","title":"E","startsAt":2505600,"endsAt":2592000,)"
         R"("repeat":"monthly"}]})",
         "events.json: events[0].startsAt: must be on day 1 to 28 of a month when monthly"},
    };
    for (const Case& c : cases) {
        // Made a std::string so that the comparison in pick looks at the characters; two plain
        // char pointers would compare by address.
        const std::string file = c.File;
        // Gives the case's text for the file it names and the shipped text for the others. The
        // view points into c.Text, which outlives the parse call.
        const auto pick = [&](const char* name, std::string_view text) {
            return file == name ? std::string_view(c.Text) : text;
        };
        try {
            ParseProgressionRules(
                pick("login.json", shipped.Login), pick("missions.json", shipped.Missions),
                pick("season.json", shipped.Season), pick("chests.json", shipped.Chests),
                pick("achievements.json", shipped.Achievements),
                pick("events.json", shipped.Events), "rules");
            // Reached when nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted: " << c.Text;
        } catch (const std::runtime_error& error) {
            // The last argument of the parse call, "rules", comes back as the folder in front of
            // the file name. The text is searched for within what(), not compared as a whole.
            EXPECT_NE(std::string(error.what()).find("progression rules rules/" + c.Message),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(ProgressionRules, ARewardItemOutsideTheCatalogueIsRefused) {
    // A copy, so that the edit below stays inside this test.
    ProgressionRules rules = BuiltInProgressionRules();
    rules.Season.Tiers[0].Free.ItemId = "pawn_nowhere";
    try {
        // The parser is not involved here: an unknown id is found when the rewards are looked up
        // in the catalogue.
        ResolveRewardItems(rules, LoadStoreCatalog({}));
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
        // Tiers[0] is reported as tier 1, by its number and not its index, together with the side
        // of the tier and the id that failed.
        EXPECT_STREQ(error.what(),
                     "progression rules season.json tier 1 free: itemId: pawn_nowhere is not in "
                     "the store catalogue");
    }
}

}  // namespace
}  // namespace velmora::server
