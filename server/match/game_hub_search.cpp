/*
 * Keeps matchmaking searches informed: how long a player has searched, when bots would fill the
 * match, and how many players were found. SearchQueuedAt keeps its state on the session, so a wait
 * outlives the ticket that began it. SendSearchStatuses walks the matchmaker's statuses and tells
 * a session about its search when the found count has changed.
 */
#include <algorithm>

#include "protocol/socket_messages.hpp"
#include "server/match/game_hub.hpp"

namespace velmora::server {
namespace {

// A search whose ticket is removed and queued again this soon (the client widening its
// query) goes on with the wait it had.
constexpr std::int64_t kSearchResumeTicks = 5 * kTicksPerSecond;

const std::string& StringProperty(const MatchmakerTicket& ticket, const char* key) {
    static const std::string none;
    const auto found = ticket.Properties.Strings.find(key);
    return found != ticket.Properties.Strings.end() ? found->second : none;
}

}  // namespace

std::int64_t GameHub::SearchQueuedAt(Session& session, const MatchmakerTicket& ticket) {
    const std::string key = StringProperty(ticket, "mode") + '\n' + StringProperty(ticket, "queue");
    // Resuming needs the same mode and queue, plus a ticket still held or one given up at most
    // five seconds of ticks ago; otherwise the wait restarts at the current tick.
    const bool resumes =
        session.SearchKey == key &&
        (!session.TicketId.empty() || tick_ - session.SearchLeftAt <= kSearchResumeTicks);
    if (!resumes) {
        session.SearchKey = key;
        session.SearchSince = tick_;
    }
    return session.SearchSince;
}

int GameHub::BotFillSecondsOf(const MatchmakerTicket& ticket) const {
    if (StringProperty(ticket, "queue") != "casual") return 0;
    int seconds = config_.BotFillSeconds;
    const int fourPlayer = config_.FourPlayerBotFillSeconds;
    // The four-player wait can only shorten the general one, or stand in when that is off: 30 and
    // 20 give 20, 0 and 20 give 20, 10 and 20 stay 10.
    if (StringProperty(ticket, "mode") == "four_player" && fourPlayer > 0 &&
        (seconds <= 0 || fourPlayer < seconds)) {
        seconds = fourPlayer;
    }
    return std::max(seconds, 0);
}

void GameHub::SendSearchStatuses() {
    for (const SearchStatus& status : matchmaker_.Statuses()) {
        const MatchmakerTicket& ticket = *status.Ticket;
        const auto session = sessions_.find(ticket.SessionId);
        // FoundSent remembers the last count told to this session, so an unchanged count sends
        // nothing.
        if (session == sessions_.end() || session->second.FoundSent == status.Found) continue;
        session->second.FoundSent = status.Found;
        const networking::MatchmakerStatus body{
            .ticket = ticket.Id,
            .found = status.Found,
            .size = ticket.MaxCount,
            .waitedSeconds = static_cast<float>(tick_ - status.GroupQueuedAt) / kTicksPerSecond,
            .botFillSeconds = BotFillSecondsOf(ticket)};
        Reply(session->second, nullptr, networking::envelope::kMatchmakerStatus,
              networking::ToBody(body));
    }
}

}  // namespace velmora::server
