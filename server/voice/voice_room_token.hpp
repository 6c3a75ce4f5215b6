#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::server {

// Who a room token lets into which voice room (docs/voice.md section 2).
struct VoiceRoomClaims {
    std::string UserId;
    std::string MatchId;
    std::string Scope;  // "all" or "team"
    int Team = 0;       // the user's team; every seat its own in matches without teams
    std::int64_t ExpiresAt = 0;
};

// Signs and checks room tokens: P "." base64url(HMAC-SHA256(key, P)) with P = base64url(JSON).
// The MAC covers P as it travels, so a token is checked before anything in it is decoded.
// The key is derived from the server secret for this purpose alone, so no session token
// verifies here.
class VoiceRoomTokens {
  public:
    explicit VoiceRoomTokens(std::string_view serverSecret);

    std::string Sign(const VoiceRoomClaims& claims) const;
    // The claims when the signature verifies and the token has not expired at `now`.
    std::optional<VoiceRoomClaims> Verify(std::string_view token, std::int64_t now) const;

  private:
    std::string Mac(std::string_view payload) const;
    std::string key_;
};

}  // namespace velmora::server
