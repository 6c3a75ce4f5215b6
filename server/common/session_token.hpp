#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::server {

enum class TokenKind { Session, Refresh };

struct TokenClaims {
    std::string UserId;
    std::string Username;
    std::int64_t ExpiresAt = 0;
    std::int64_t IssuedAt = 0;
    TokenKind Kind = TokenKind::Session;
    std::string Id = {};     // `jti`: unique to each token
    std::string Chain = {};  // `sid`, refresh tokens only: the chain the token renews
};

// HS256 JSON Web Tokens: the payload is readable without the key, the signature
// proves the server issued it.
class TokenSigner {
  public:
    explicit TokenSigner(std::string secret);

    std::string Sign(const TokenClaims& claims) const;
    // The claims when the signature verifies, the header is ours, the kind matches
    // and the token has not expired at `now`.
    std::optional<TokenClaims> Verify(std::string_view token, TokenKind kind,
                                      std::int64_t now) const;

  private:
    std::string Mac(std::string_view signingInput) const;
    std::string secret_;
};

}  // namespace velmora::server
