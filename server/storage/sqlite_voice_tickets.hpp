/*
 * Declares the SQLite side of the one-use voice tickets, joined to the other domains through a
 * virtual base.
 */
#pragma once

#include "server/storage/sqlite_database.hpp"
#include "server/storage/voice_ticket_storage.hpp"

namespace velmora::server {

class SqliteVoiceTickets : public virtual VoiceTicketStorage {
  public:
    explicit SqliteVoiceTickets(SqliteDatabase& db) : db_(db) {}

    void InsertVoiceTicket(const VoiceTicket& ticket) override;
    std::optional<VoiceTicket> SpendVoiceTicket(const std::string& ticketHash,
                                                std::int64_t now) override;

  private:
    // Borrowed, not owned: the database must outlive this object.
    SqliteDatabase& db_;
};

}  // namespace velmora::server
