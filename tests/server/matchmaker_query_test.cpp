/*
 * Parses query strings and checks, against hand-built property sets, which sets a query accepts
 * and what score it gives them. Terms with a leading + decide acceptance, while terms without it
 * can only raise the score. Malformed text must throw std::invalid_argument at Parse, before any
 * properties are looked at.
 */
#include "server/match/matchmaker_query.hpp"

#include <gtest/gtest.h>

namespace velmora::server {
namespace {

TicketProperties Ticket(std::string mode, std::string queue, std::string region, double skill) {
    TicketProperties p;
    p.Strings = {
        {"mode", std::move(mode)}, {"queue", std::move(queue)}, {"region", std::move(region)}};
    p.Numbers = {{"skill", skill}};
    return p;
}

TEST(MatchmakerQuery, AcceptsAndRefusesTheExampleQueries) {
    // The skill range is two required terms with both ends included: 1125 and 1275 are accepted
    // below, 1124 and 1276 refused.
    const auto ranked = MatchmakerQuery::Parse(
        "+properties.mode:one_vs_one +properties.queue:ranked properties.region:mena^3 "
        "+properties.skill:>=1125 +properties.skill:<=1275");
    const auto casual =
        MatchmakerQuery::Parse("+properties.mode:four_player +properties.queue:casual");
    struct Case {
        const MatchmakerQuery* Query;
        TicketProperties Other;
        bool Accepts;
        double Score;
    };
    // Score does not depend on Accepts: the refused rows in mena still score 3 from the boosted
    // region term, and the europe row is accepted with 0. Matched + terms add nothing.
    const Case cases[] = {
        {&ranked, Ticket("one_vs_one", "ranked", "mena", 1200), true, 3},
        {&ranked, Ticket("one_vs_one", "ranked", "europe", 1125), true, 0},
        {&ranked, Ticket("one_vs_one", "ranked", "mena", 1275), true, 3},
        {&ranked, Ticket("one_vs_one", "ranked", "mena", 1276), false, 3},
        {&ranked, Ticket("one_vs_one", "ranked", "mena", 1124), false, 3},
        {&ranked, Ticket("one_vs_one", "casual", "mena", 1200), false, 3},
        {&ranked, Ticket("four_player", "ranked", "mena", 1200), false, 3},
        {&casual, Ticket("four_player", "casual", "global", 0), true, 0},
        {&casual, Ticket("four_player", "ranked", "global", 0), false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Query->Accepts(c.Other), c.Accepts) << c.Other.Numbers.at("skill");
        EXPECT_EQ(c.Query->Score(c.Other), c.Score);
    }
}

TEST(MatchmakerQuery, EscapesStarRangesAndMissingProperties) {
    TicketProperties spaced;
    spaced.Strings = {{"mode", "big mode"}, {"path", "a\\b"}, {"odd", "x:y^2"}};
    spaced.Numbers = {{"n", 5}};
    // The C++ literal doubles the backslash, so the query holds one backslash before the space,
    // which keeps "big mode" a single term.
    EXPECT_TRUE(MatchmakerQuery::Parse("+properties.mode:big\\ mode").Accepts(spaced));
    // A string term compares the whole value, so a first word is not enough.
    EXPECT_FALSE(MatchmakerQuery::Parse("+properties.mode:big").Accepts(spaced));
    // Four backslashes in the literal are two in the query, which stand for the single one in the
    // stored path.
    EXPECT_TRUE(MatchmakerQuery::Parse("+properties.path:a\\\\b").Accepts(spaced));
    EXPECT_TRUE(MatchmakerQuery::Parse("+properties.odd:x\\:y\\^2").Accepts(spaced));
    EXPECT_TRUE(MatchmakerQuery::Parse("*").Accepts(spaced));
    EXPECT_TRUE(MatchmakerQuery::Parse("").Accepts(spaced));
    EXPECT_TRUE(MatchmakerQuery::Parse("+properties.n:5").Accepts(spaced));
    EXPECT_TRUE(MatchmakerQuery::Parse("+properties.n:>4 +properties.n:<6").Accepts(spaced));
    EXPECT_FALSE(MatchmakerQuery::Parse("+properties.n:>5").Accepts(spaced));
    EXPECT_FALSE(MatchmakerQuery::Parse("+properties.missing:x").Accepts(spaced));
    EXPECT_TRUE(MatchmakerQuery::Parse("properties.missing:x").Accepts(spaced))
        << "optional terms never exclude";
    // A term without ^ counts 1, so the two matches add up to 2.5 + 1 = 3.5.
    EXPECT_EQ(MatchmakerQuery::Parse("properties.n:5^2.5 properties.n:5").Score(spaced), 3.5);
}

TEST(MatchmakerQuery, RefusesMalformedQueries) {
    // In order: no colon and value, no "properties." prefix, an empty property name, a bound that
    // is no number, a boost that is no number, a backslash with nothing after it, and an empty
    // value.
    for (const char* bad : {"+properties.mode", "mode:x", "+properties.:x", "properties.n:>=abc",
                            "properties.n:x^z", "properties.mode:x\\", "+properties.mode:"}) {
        EXPECT_THROW(MatchmakerQuery::Parse(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace velmora::server
