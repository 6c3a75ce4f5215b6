#pragma once

#include "server/storage/voice_ticket_storage.hpp"

namespace velmora::server {

class SqliteDatabase;
class PostgresConnection;

// Both backends' implementation, over their connection `Db` (SqliteDatabase or
// PostgresConnection), in SQL that both read alike.
template <class Db>
class SqlVoiceTickets : public virtual VoiceTicketStorage {
  public:
    explicit SqlVoiceTickets(Db& db) : db_(db) {}

    void InsertVoiceTicket(const VoiceTicket& ticket) override;
    std::optional<VoiceTicket> SpendVoiceTicket(const std::string& ticketHash,
                                                std::int64_t now) override;

  private:
    Db& db_;
};

using SqliteVoiceTickets = SqlVoiceTickets<SqliteDatabase>;
using PostgresVoiceTickets = SqlVoiceTickets<PostgresConnection>;

}  // namespace velmora::server
