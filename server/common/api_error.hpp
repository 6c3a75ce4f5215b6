/*
 * Carries a refusal as an exception: the HTTP status and code travel beside the message, which
 * std::runtime_error keeps and what() returns. The static factories fix the status for common
 * refusals, and ErrorBody turns a code and message into the response text.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace velmora::server {

// A refusal with an HTTP status and a stable code, as the protocol's error form carries.
class ApiError : public std::runtime_error {
  public:
    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status_(status), code_(std::move(code)) {}

    int Status() const { return status_; }
    const std::string& Code() const { return code_; }

    static ApiError InvalidArgument(const std::string& message) {
        return ApiError(400, "invalid_argument", message);
    }
    static ApiError Unauthorized(const std::string& message = "Invalid or expired credentials.") {
        return ApiError(401, "unauthorized", message);
    }
    // Takes the code from the caller, so that a 404 can tell what was not found.
    static ApiError NotFound(std::string code, const std::string& message) {
        return ApiError(404, std::move(code), message);
    }

  private:
    int status_;
    std::string code_;
};

// {"error":{"code":...,"message":...}}
std::string ErrorBody(const std::string& code, const std::string& message);

}  // namespace velmora::server
