#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora::networking {

// A failure reported by the game server or on the way to it. The message is meant for
// people; `Code` is the server's stable error code ("unauthorized", "match_not_found"), or
// empty when the failure happened before the server could answer.
class GameServerError : public std::runtime_error {
  public:
    explicit GameServerError(const std::string& message, std::string code = {}, int status = 0)
        : std::runtime_error(message), code_(std::move(code)), status_(status) {}

    const std::string& Code() const { return code_; }
    // The HTTP status of a failed request; 0 for socket and transport failures.
    int Status() const { return status_; }

  private:
    std::string code_;
    int status_;
};

// The error of a non-2xx answer, from the server's {"error": {"code", "message"}} body when
// it has one.
GameServerError ErrorFromHttpAnswer(int status, std::string_view body);

}  // namespace velmora::networking
