/*
 * Declares the PostgreSQL storage that takes in voice tickets and spends them by their hash, over
 * a borrowed connection.
 */
#pragma once

#include "server/storage/postgres_connection.hpp"
#include "server/storage/voice_ticket_storage.hpp"

namespace velmora::server {

class PostgresVoiceTickets : public virtual VoiceTicketStorage {
  public:
    explicit PostgresVoiceTickets(PostgresConnection& db) : db_(db) {}

    void InsertVoiceTicket(const VoiceTicket& ticket) override;
    std::optional<VoiceTicket> SpendVoiceTicket(const std::string& ticketHash,
                                                std::int64_t now) override;

  private:
    // Not owned, so it must outlive this object.
    PostgresConnection& db_;
};

}  // namespace velmora::server
