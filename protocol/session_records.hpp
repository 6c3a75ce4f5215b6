#pragma once

#include <cstdint>
#include <string>

#include "protocol/record_json.hpp"

namespace velmora::networking {

// Answer of device authentication and of session refresh. `created` is true only when
// the call made the account; the expiry times are Unix seconds.
struct SessionResponse {
    std::string token{};
    std::string refreshToken{};
    std::string userId{};
    std::string username{};
    bool created = false;
    std::int64_t expiresAt = 0;
    std::int64_t refreshExpiresAt = 0;
};
VELMORA_RECORD(SessionResponse, token, refreshToken, userId, username, created, expiresAt,
               refreshExpiresAt)

}  // namespace velmora::networking
