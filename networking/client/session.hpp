#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora::networking {

// An authenticated session: the signed session token and what its payload says about the
// user. The payload is read without the server's key, so that a stored token can be
// checked for expiry offline; only the server can tell whether the token is genuine.
class Session {
  public:
    // Reads a token; nullopt when it is not a well-formed token with a user id and an expiry.
    static std::optional<Session> Restore(const std::string& authToken,
                                          const std::string& refreshToken = "");

    const std::string& AuthToken() const { return authToken_; }
    const std::string& RefreshToken() const { return refreshToken_; }
    const std::string& UserId() const { return userId_; }
    const std::string& Username() const { return username_; }
    // Expiry of the session token, Unix seconds.
    std::int64_t ExpireTime() const { return expireTime_; }
    // True when this session's authentication created the account.
    bool Created() const { return created_; }
    void SetCreated(bool created) { created_ = created; }

    // True when the token is no longer valid at `at`.
    bool HasExpired(std::chrono::system_clock::time_point at) const;

  private:
    Session() = default;

    std::string authToken_;
    std::string refreshToken_;
    std::string userId_;
    std::string username_;
    std::int64_t expireTime_ = 0;
    bool created_ = false;
};

}  // namespace velmora::networking
