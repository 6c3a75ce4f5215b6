#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::server {

struct VoiceTicket {
    std::string TicketHash, UserId, MatchId, Scope;
    std::int64_t ExpiresAt = 0;
};

// The one-use voice tickets (docs/voice.md), kept by their hash.
class VoiceTicketStorage {
  public:
    virtual ~VoiceTicketStorage() = default;

    virtual void InsertVoiceTicket(const VoiceTicket& ticket) = 0;
    // Marks a live, unspent ticket spent and returns it; nullopt for any other hash.
    virtual std::optional<VoiceTicket> SpendVoiceTicket(const std::string& ticketHash,
                                                        std::int64_t now) = 0;
};

}  // namespace velmora::server
