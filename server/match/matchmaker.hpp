#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "server/match/matchmaker_query.hpp"

namespace velmora::server {

struct MatchmakerTicket {
    std::string Id;
    std::string UserId;
    std::string Username;
    std::uint64_t SessionId = 0;  // the socket that queued it
    MatchmakerQuery Query;
    TicketProperties Properties;
    int MinCount = 2;
    int MaxCount = 2;
    std::int64_t QueuedAt = 0;  // tick of queueing; earlier waits longer
};

// What a queued ticket's search has found: the players (itself included) its match would
// start with now, and when the longest-waiting ticket among them was queued.
struct SearchStatus {
    const MatchmakerTicket* Ticket = nullptr;
    int Found = 1;
    std::int64_t GroupQueuedAt = 0;
};

// Queued tickets and the forming of matches. A match forms when a ticket arrives
// that completes a group: exactly its MaxCount tickets whose queries all accept
// each other, preferring a higher summed boost score, then the longer wait.
class Matchmaker {
  public:
    // The formed group (the new ticket first) when this ticket completes one;
    // otherwise the ticket stays queued.
    std::optional<std::vector<MatchmakerTicket>> Add(MatchmakerTicket ticket);
    bool Remove(const std::string& ticketId, std::uint64_t sessionId);
    void RemoveSession(std::uint64_t sessionId);
    // Casual tickets queued at or before `queuedBy`, taken out of the queue.
    std::vector<MatchmakerTicket> TakeWaitingCasual(std::int64_t queuedBy);
    // When a casual ticket of `mode` was queued at or before `queuedBy`: it and the other
    // casual tickets of that mode that accept it (longest waiting first, up to its
    // MaxCount), taken out of the queue. Empty otherwise.
    std::vector<MatchmakerTicket> TakeWaitingGroup(const std::string& mode, std::int64_t queuedBy);
    // The status of every queued ticket.
    std::vector<SearchStatus> Statuses() const;
    std::size_t Size() const { return tickets_.size(); }

    static bool Compatible(const MatchmakerTicket& a, const MatchmakerTicket& b);

  private:
    std::list<MatchmakerTicket> tickets_;  // in order of QueuedAt
};

}  // namespace velmora::server
