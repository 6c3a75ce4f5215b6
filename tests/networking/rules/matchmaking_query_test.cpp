/*
 * Checks the rules that turn a game mode, queue, rating and region into a matchmaker search, with
 * no server or socket involved. A table runs BuildMatchmakerStage through its widening stages and
 * compares the finished query text and the rating window. Further tests cover the ticket
 * properties, the mapping from country to region, the escaping of query values and the waits
 * between stages. The query is compared character by character, so a change in term order or
 * spacing fails here even when the meaning stays the same.
 */
#include "networking/services/matchmaking_query.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::networking {
namespace {

struct StageCase {
    const char* mode;
    bool ranked;
    int rating;
    const char* region;
    int stage;
    const char* query;
    // Half the width of the rating range, or -1 when the query has no skill terms.
    int window;
};

TEST(MatchmakingQueryTest, StageQueriesAndWindows) {
    // Ranked windows grow 75, 150, 300 and then vanish at stage 3, while casual rows have none. A
    // rating of 1200 at stage 0 gives 1125 to 1275. A rating of 50 would start at -25, so the
    // lower bound stops at 0. Region is a boost without a plus sign, and "global" drops it in
    // either letter case.
    const std::vector<StageCase> cases = {
        {"one_vs_one", true, 1200, "mena", 0,
         "+properties.mode:one_vs_one +properties.queue:ranked properties.region:mena^3 "
         "+properties.skill:>=1125 +properties.skill:<=1275",
         75},
        {"four_player", false, 1000, "global", 0,
         "+properties.mode:four_player +properties.queue:casual", -1},
        {"four_player", false, 1000, "global", 1,
         "+properties.mode:four_player +properties.queue:casual", -1},
        {"one_vs_one", true, 50, "global", 0,
         "+properties.mode:one_vs_one +properties.queue:ranked "
         "+properties.skill:>=0 +properties.skill:<=125",
         75},
        {"one_vs_one", true, 1000, "europe", 1,
         "+properties.mode:one_vs_one +properties.queue:ranked properties.region:europe^3 "
         "+properties.skill:>=850 +properties.skill:<=1150",
         150},
        {"one_vs_one", true, 1000, "GLOBAL", 2,
         "+properties.mode:one_vs_one +properties.queue:ranked "
         "+properties.skill:>=700 +properties.skill:<=1300",
         300},
        {"one_vs_one", true, 1000, "east_asia", 3,
         "+properties.mode:one_vs_one +properties.queue:ranked properties.region:east_asia^3", -1},
        {"one vs one", false, 1000, "global", 0,
         "+properties.mode:one\\ vs\\ one +properties.queue:casual", -1},
        {"", false, 0, "global", 0, "+properties.mode: +properties.queue:casual", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto stage = BuildMatchmakerStage(c.mode, c.ranked, c.rating, c.region, c.stage);
        EXPECT_EQ(stage.query, c.query);
        EXPECT_EQ(stage.window, c.window);
    }
}

TEST(MatchmakingQueryTest, TicketProperties) {
    const auto stage = BuildMatchmakerStage("one_vs_one", true, 1200, "mena", 0);
    const std::map<std::string, std::string> strings{
        {"mode", "one_vs_one"}, {"queue", "ranked"}, {"ranked", "true"}, {"region", "mena"}};
    EXPECT_EQ(stage.stringProperties, strings);
    EXPECT_EQ(stage.numericProperties.at("skill"), 1200.0);
    EXPECT_EQ(
        BuildMatchmakerStage("four_player", false, 0, "global", 0).stringProperties.at("ranked"),
        "false");
}

TEST(MatchmakingQueryTest, RegionsFromCountryCodes) {
    // Lower case and surrounding spaces are accepted; unknown codes and codes that are not two
    // letters long fall back to "global".
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", "global"},      {"ZZ", "global"},        {" gb ", "europe"},
        {"SA", "mena"},      {"pk", "south_asia"},    {"VN", "southeast_asia"},
        {"JP", "east_asia"}, {"US", "north_america"}, {"BR", "south_america"},
        {"NZ", "oceania"},   {"GBR", "global"},       {"G", "global"},
    };
    for (const auto& [country, region] : cases) {
        EXPECT_EQ(ResolveRegion(country), region) << '"' << country << '"';
    }
}

TEST(MatchmakingQueryTest, EscapesBackslashesBeforeSpaces) {
    EXPECT_EQ(EscapeQueryValue("a b"), "a\\ b");
    EXPECT_EQ(EscapeQueryValue("a\\b"), "a\\\\b");
    // Backslashes have to be doubled first: one backslash and a space become three backslashes and
    // a space. Escaping the space first would double its new backslash too and give four.
    EXPECT_EQ(EscapeQueryValue("a\\ b"), "a\\\\\\ b");
    EXPECT_EQ(EscapeQueryValue(""), "");
}

TEST(MatchmakingQueryTest, WideningSchedules) {
    const auto ranked = WideningWaits(true);
    EXPECT_EQ(std::vector<double>(ranked.begin(), ranked.end()), (std::vector<double>{8, 8, 10}));
    const auto casual = WideningWaits(false);
    EXPECT_EQ(std::vector<double>(casual.begin(), casual.end()), (std::vector<double>{6}));
}

}  // namespace
}  // namespace velmora::networking
