/*
 * Keeps waiting tickets in one list ordered by queue time and takes groups out of it. An arriving
 * ticket either completes a full group at once or is put in its place by time, and the timed
 * methods later take out tickets that have waited long enough, in groups that may be smaller. The
 * list order carries the meaning of "longest waiting" throughout, so an insertion that broke it
 * would make the scans pick the wrong tickets.
 */
#include "server/match/matchmaker.hpp"

#include <algorithm>

namespace velmora::server {

// Both queries must accept the other side, and a user is not matched with another ticket of their
// own. Group sizes are not compared here; Add and Statuses check them separately.
bool Matchmaker::Compatible(const MatchmakerTicket& a, const MatchmakerTicket& b) {
    return a.UserId != b.UserId && a.Query.Accepts(b.Properties) && b.Query.Accepts(a.Properties);
}

std::optional<std::vector<MatchmakerTicket>> Matchmaker::Add(MatchmakerTicket ticket) {
    const int size = ticket.MaxCount;
    struct Candidate {
        std::list<MatchmakerTicket>::iterator Ticket;
        double Score;
    };
    std::vector<Candidate> candidates;
    for (auto it = tickets_.begin(); it != tickets_.end(); ++it) {
        // The new ticket sets the group size, which must lie within the waiting ticket's range:
        // for a size of 4, a ticket of 2 to 4 qualifies and one of 2 to 2 does not.
        if (it->MinCount > size || it->MaxCount < size || !Compatible(ticket, *it)) continue;
        candidates.push_back(
            {it, ticket.Query.Score(it->Properties) + it->Query.Score(ticket.Properties)});
    }
    // Stable: among equal scores the queue order (longest wait) stays first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.Score > b.Score; });
    std::vector<std::list<MatchmakerTicket>::iterator> picked;
    // Greedy choice from the best score down: a candidate joins if it accepts all those picked
    // before it, and a pick is not undone. The + 1 stands for the new ticket, which is compatible
    // with every candidate already.
    for (const Candidate& candidate : candidates) {
        if (static_cast<int>(picked.size()) + 1 == size) break;
        const bool fits = std::all_of(picked.begin(), picked.end(), [&](const auto& other) {
            return Compatible(*candidate.Ticket, *other);
        });
        if (fits) picked.push_back(candidate.Ticket);
    }
    if (static_cast<int>(picked.size()) + 1 < size) {
        // A ticket that replaces one of a search keeps that search's queue time.
        const auto later = std::find_if(tickets_.begin(), tickets_.end(), [&](const auto& t) {
            return t.QueuedAt > ticket.QueuedAt;
        });
        // Goes in before the first later ticket, which keeps the list sorted and puts equal times
        // in order of arrival: a ticket of time 20 added to 10, 20, 30 lands just before 30.
        tickets_.insert(later, std::move(ticket));
        return std::nullopt;
    }
    std::vector<MatchmakerTicket> group;
    group.reserve(static_cast<std::size_t>(size));
    group.push_back(std::move(ticket));
    for (auto& it : picked) {
        group.push_back(std::move(*it));
        // Erasing from a std::list invalidates only the erased iterator, so the other picks stay
        // usable. The ticket has to be moved out first.
        tickets_.erase(it);
    }
    return group;
}

bool Matchmaker::Remove(const std::string& ticketId, std::uint64_t sessionId) {
    const auto it = std::find_if(tickets_.begin(), tickets_.end(), [&](const auto& t) {
        // The session must match as well, so a socket cannot cancel a ticket that another one
        // queued.
        return t.Id == ticketId && t.SessionId == sessionId;
    });
    if (it == tickets_.end()) return false;
    tickets_.erase(it);
    return true;
}

void Matchmaker::RemoveSession(std::uint64_t sessionId) {
    tickets_.remove_if([&](const auto& t) { return t.SessionId == sessionId; });
}

std::vector<SearchStatus> Matchmaker::Statuses() const {
    std::vector<SearchStatus> statuses;
    statuses.reserve(tickets_.size());
    for (const MatchmakerTicket& ticket : tickets_) {
        // Holds a pointer into the queue, valid until that ticket is removed, so the statuses are
        // to be used before the queue changes.
        SearchStatus status{&ticket, 1, ticket.QueuedAt};
        // Two tickets that accept each other never both wait for a match of two.
        if (ticket.MaxCount > 2) {
            for (const MatchmakerTicket& other : tickets_) {
                if (&other == &ticket || other.MinCount > ticket.MaxCount ||
                    other.MaxCount < ticket.MaxCount || !Compatible(ticket, other)) {
                    continue;
                }
                ++status.Found;
                status.GroupQueuedAt = std::min(status.GroupQueuedAt, other.QueuedAt);
            }
            // A full group would have formed: tickets that accept it only pairwise wait on.
            status.Found = std::min(status.Found, ticket.MaxCount - 1);
        }
        statuses.push_back(status);
    }
    return statuses;
}

namespace {

bool HasString(const MatchmakerTicket& ticket, const char* key, const std::string& value) {
    const auto found = ticket.Properties.Strings.find(key);
    return found != ticket.Properties.Strings.end() && found->second == value;
}

}  // namespace

std::vector<MatchmakerTicket> Matchmaker::TakeWaitingGroup(const std::string& mode,
                                                           std::int64_t queuedBy) {
    const auto inQueue = [&mode](const MatchmakerTicket& ticket) {
        return HasString(ticket, "queue", "casual") && HasString(ticket, "mode", mode);
    };
    // Tickets are kept in order of queueing: the first of the mode waited longest.
    const auto first = std::find_if(tickets_.begin(), tickets_.end(), inQueue);
    // As the list is sorted, a first ticket that is too recent means that the rest of the mode is
    // too.
    if (first == tickets_.end() || first->QueuedAt > queuedBy) return {};
    std::vector<std::list<MatchmakerTicket>::iterator> chosen{first};
    // Only the first ticket has to have waited until `queuedBy`; those that join it may be newer.
    // The group may stay below MaxCount, down to the first ticket alone.
    for (auto it = std::next(first);
         it != tickets_.end() && static_cast<int>(chosen.size()) < first->MaxCount; ++it) {
        if (!inQueue(*it)) continue;
        const bool fits = std::all_of(chosen.begin(), chosen.end(),
                                      [&](const auto& member) { return Compatible(*member, *it); });
        if (fits) chosen.push_back(it);
    }
    std::vector<MatchmakerTicket> group;
    for (const auto& member : chosen) {
        group.push_back(std::move(*member));
        tickets_.erase(member);
    }
    return group;
}

// Takes tickets of every mode without checking whether they accept each other, so the result is a
// list in queue order and not a group ready to play.
std::vector<MatchmakerTicket> Matchmaker::TakeWaitingCasual(std::int64_t queuedBy) {
    std::vector<MatchmakerTicket> taken;
    for (auto it = tickets_.begin(); it != tickets_.end();) {
        const auto queue = it->Properties.Strings.find("queue");
        const bool casual = queue != it->Properties.Strings.end() && queue->second == "casual";
        if (casual && it->QueuedAt <= queuedBy) {
            taken.push_back(std::move(*it));
            // erase returns the next element; advancing the erased iterator instead would be
            // undefined behaviour.
            it = tickets_.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

}  // namespace velmora::server
