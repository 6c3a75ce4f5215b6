/*
 * Stores voice tickets by the hash of their text and lets each be spent at most once, with the
 * same SQL on both backends.
 */
#include "server/storage/sql_voice_tickets.hpp"

#include "server/storage/postgres_connection.hpp"
#include "server/storage/sqlite_database.hpp"

namespace velmora::server {

template <class Db>
void SqlVoiceTickets<Db>::InsertVoiceTicket(const VoiceTicket& t) {
    db_.Run(
        "INSERT INTO voice_tickets (ticket_hash, user_id, match_id, scope, expires_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5)",
        t.TicketHash, t.UserId, t.MatchId, t.Scope, t.ExpiresAt);
}

template <class Db>
std::optional<VoiceTicket> SqlVoiceTickets<Db>::SpendVoiceTicket(const std::string& ticketHash,
                                                                 std::int64_t now) {
    // One statement checks and marks the ticket, so two callers cannot both spend it. A ticket
    // with expires_at 1000 is already refused at now 1000.
    auto rows = db_.Query(
        "UPDATE voice_tickets SET used = 1 WHERE ticket_hash = ?1 AND used = 0 AND expires_at > ?2"
        " RETURNING user_id, match_id, scope, expires_at",
        ticketHash, now);
    // Unknown, used and expired tickets look alike to the caller.
    if (!rows.Next()) return std::nullopt;
    return VoiceTicket{ticketHash, rows.Text(0), rows.Text(1), rows.Text(2), rows.Int(3)};
}

// The method bodies are visible only here, so each backend must be instantiated here to link.
template class SqlVoiceTickets<SqliteDatabase>;
template class SqlVoiceTickets<PostgresConnection>;

}  // namespace velmora::server
