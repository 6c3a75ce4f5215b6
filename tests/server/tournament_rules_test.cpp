/*
 * Checks how tournament settings are read from JSON text and how a daily timetable turns into
 * opening moments. The tests start from one complete valid document; each refusal case changes a
 * single field of it, so the error can only come from that field. Times of day are held as seconds
 * after midnight.
 */
#include "server/tournaments/tournament_rules.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace velmora::server {
namespace {

using nlohmann::json;

json Valid() {
    return {{"version", 1},
            {"title", "Cup"},
            {"capacity", 16},
            {"entryCoins", 10},
            {"championCoins", 100},
            {"championGems", 2},
            {"resultDisplaySeconds", 5},
            {"joinTimeoutSeconds", 30},
            {"schedule", {{"opens", "at_times"}, {"times", {"06:30", "18:00"}}}}};
}

TEST(TournamentRules, TheBuiltInFileAndAValidOneAreRead) {
    EXPECT_NO_THROW(LoadTournamentRules({}));
    const TournamentRules rules = ParseTournamentRules(Valid().dump(), "tournament.json");
    EXPECT_EQ(rules.Capacity, 16);
    EXPECT_EQ(rules.Schedule, TournamentSchedule::AtTimes);
    EXPECT_EQ(rules.TimesOfDay, (std::vector<int>{6 * 3600 + 1800, 18 * 3600}));
    // Day 20000 begins at a multiple of 86400, so offsets from it are times of day. At 07:00 the
    // latest opening is 06:30 the same day, 23400 s in; at 01:00 no opening has come yet, so the
    // answer is 18:00 of the day before.
    const std::int64_t day = 20000 * 86400LL;
    EXPECT_EQ(rules.LatestOpeningAtOrBefore(day + 7 * 3600), day + 6 * 3600 + 1800);
    EXPECT_EQ(rules.LatestOpeningAtOrBefore(day + 3600), day - 86400 + 18 * 3600);
}

TEST(TournamentRules, AMalformedFileIsRefusedNamingFileFieldAndReason) {
    struct Case {
        const char* Pointer;
        json Value;
        const char* Message;
    };
    // The two capacities separate two checks: 6 lies within 4 to 256 but is no power of two, while
    // 2 is one but lies below the range.
    const Case cases[] = {
        {"/capacity", 6, "capacity: must be a power of two from 4 to 256"},
        {"/capacity", 2, "capacity: must be 4 to 256"},
        {"/title", "", "title: must not be empty"},
        {"/entryCoins", -1, "entryCoins: must be 0 to 1000000000"},
        {"/joinTimeoutSeconds", 0, "joinTimeoutSeconds: must be 1 to 3600"},
        {"/schedule/opens", "weekly", "schedule.opens: must be after_completion, when_full or"},
        {"/schedule/times", json::array({"18:00", "06:30"}),
         "schedule.times[1]: must be after the time before"},
        {"/schedule/times", json::array({"25:00"}), "schedule.times[0]: must be a time of day"},
    };
    for (const Case& c : cases) {
        json file = Valid();
        file[json::json_pointer(c.Pointer)] = c.Value;
        try {
            ParseTournamentRules(file.dump(), "tournament.json");
            ADD_FAILURE() << c.Pointer << " was accepted";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("tournament rules tournament.json: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.Message), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace velmora::server
