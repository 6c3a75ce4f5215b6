/*
 * Drives the matchmaker through its queue: Add either keeps a ticket waiting and returns nothing,
 * or returns a finished group with the newcomer first and takes that group out of the queue. The
 * tests cover who may be grouped, which waiting ticket is preferred, who may remove a ticket, and
 * what Statuses and TakeWaitingGroup report about tickets still waiting. Queue times are plain
 * numbers passed in by the tests, so no clock is involved.
 */
#include "server/match/matchmaker.hpp"

#include <gtest/gtest.h>

#include <map>

namespace velmora::server {
namespace {

// The session id is a hash of the ticket id, so building a ticket twice with one id gives the same
// session within a run. Equal MinCount and MaxCount ask for an exact group size.
MatchmakerTicket Ticket(const std::string& id, const std::string& query, std::string region,
                        int count = 2, std::int64_t queuedAt = 0) {
    MatchmakerTicket ticket;
    ticket.Id = id;
    ticket.UserId = "user-" + id;
    ticket.SessionId = static_cast<std::uint64_t>(std::hash<std::string>{}(id));
    ticket.Query = MatchmakerQuery::Parse(query);
    ticket.Properties.Strings = {{"mode", count == 2 ? "one_vs_one" : "four_player"},
                                 {"queue", "casual"},
                                 {"region", std::move(region)}};
    ticket.MinCount = ticket.MaxCount = count;
    ticket.QueuedAt = queuedAt;
    return ticket;
}

std::vector<std::string> Ids(const std::vector<MatchmakerTicket>& group) {
    std::vector<std::string> ids;
    for (const auto& ticket : group) ids.push_back(ticket.Id);
    return ids;
}

TEST(Matchmaker, FormsGroupsOfExactlyTheAskedSizeFromMutuallyAcceptingTickets) {
    Matchmaker matchmaker;
    EXPECT_FALSE(matchmaker.Add(Ticket("a", "+properties.region:mena", "mena")));
    // b accepts a, but a's query refuses b.
    EXPECT_FALSE(matchmaker.Add(Ticket("b", "*", "europe")));
    // Both a and b would accept c and be accepted by it, with equal scores and queue times; a was
    // added first and is taken, so b is the one ticket left.
    const auto group = matchmaker.Add(Ticket("c", "*", "mena"));
    ASSERT_TRUE(group);
    EXPECT_EQ(Ids(*group), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(matchmaker.Size(), 1u);

    // b still waits with "*" but wants a group of two, so f1 finding no group also shows that
    // tickets of different sizes are not joined.
    for (const char* id : {"f1", "f2", "f3"}) EXPECT_FALSE(matchmaker.Add(Ticket(id, "*", "x", 4)));
    const auto four = matchmaker.Add(Ticket("f4", "*", "x", 4));
    ASSERT_TRUE(four);
    EXPECT_EQ(four->size(), 4u);
}

TEST(Matchmaker, PrefersHigherScoresThenLongerWaits) {
    struct Case {
        const char* NewcomerQuery;
        const char* Expected;
    };
    // The newcomer's scores for older (europe) and younger (gulf) are 0 and 0, then 0 and 3, then
    // 1 and 3. The tie goes to the earlier queue time, 1 before 2.
    const Case cases[] = {
        {"*", "older"},
        {"properties.region:gulf^3", "younger"},
        {"properties.region:europe^1 properties.region:gulf^3", "younger"},
    };
    for (const Case& c : cases) {
        Matchmaker matchmaker;
        // The waiting tickets refuse each other, so both are still queued.
        matchmaker.Add(Ticket("older", "+properties.region:mena", "europe", 2, 1));
        matchmaker.Add(Ticket("younger", "+properties.region:mena", "gulf", 2, 2));
        const auto group = matchmaker.Add(Ticket("newcomer", c.NewcomerQuery, "mena", 2, 3));
        ASSERT_TRUE(group);
        EXPECT_EQ((*group)[1].Id, c.Expected) << c.NewcomerQuery;
    }
}

TEST(Matchmaker, SameUserNeverMatchesItselfAndRemovalWorksPerSocket) {
    Matchmaker matchmaker;
    MatchmakerTicket first = Ticket("a", "*", "x");
    MatchmakerTicket second = Ticket("b", "*", "x");
    second.UserId = first.UserId;
    matchmaker.Add(first);
    EXPECT_FALSE(matchmaker.Add(second));
    // The right ticket id with another session's number must leave the ticket queued; the next
    // line then removes it with its own session.
    EXPECT_FALSE(matchmaker.Remove("a", first.SessionId + 1));
    EXPECT_TRUE(matchmaker.Remove("a", first.SessionId));
    matchmaker.RemoveSession(second.SessionId);
    EXPECT_EQ(matchmaker.Size(), 0u);
}

// Each waiting four-player ticket counts the waiting tickets it would start with, and the
// group's wait runs from its longest-waiting member, also one queued again later with the
// queue time of the search it continues.
TEST(Matchmaker, StatusesCountTheGroupAndItsLongestWait) {
    Matchmaker matchmaker;
    const std::string casual = "+properties.region:x";
    matchmaker.Add(Ticket("a", casual, "x", 4, 10));
    matchmaker.Add(Ticket("b", casual, "x", 4, 12));
    matchmaker.Add(Ticket("apart", "+properties.region:y", "y", 4, 11));
    matchmaker.Add(Ticket("pair", "*", "x", 2, 13));
    // This second ticket is built just for its session id, which the hash of "a" repeats.
    matchmaker.Remove("a", Ticket("a", "*", "x").SessionId);
    matchmaker.Add(Ticket("a", casual, "x", 4, 10));  // queued again, its search goes on

    struct Expected {
        int Found;
        std::int64_t GroupQueuedAt;
    };
    std::map<std::string, Expected> seen;
    for (const SearchStatus& status : matchmaker.Statuses()) {
        seen[status.Ticket->Id] = {status.Found, status.GroupQueuedAt};
    }
    // a and b accept each other, so both report two found and the earlier of 10 and 12. The other
    // two find no partner and report themselves with their own queue time.
    const std::map<std::string, std::pair<int, std::int64_t>> expected = {
        {"a", {2, 10}}, {"b", {2, 10}}, {"apart", {1, 11}}, {"pair", {1, 13}}};
    for (const auto& [id, want] : expected) {
        // operator[] gives a zeroed entry for a ticket without a status, so a missing one fails
        // here as 0 found instead of throwing.
        EXPECT_EQ(seen[id].Found, want.first) << id;
        EXPECT_EQ(seen[id].GroupQueuedAt, want.second) << id;
    }
    // a was added last but carries queue time 10 against b's 12, so it comes first: the order
    // follows the queue time, not the order of the Add calls.
    const auto group = matchmaker.TakeWaitingGroup("four_player", 10);
    EXPECT_EQ(Ids(group), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace velmora::server
