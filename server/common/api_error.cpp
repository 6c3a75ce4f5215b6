/*
 * Serialises through nlohmann::json, so quotes in a message are escaped; text that is not UTF-8
 * makes dump() throw.
 */
#include "server/common/api_error.hpp"

#include <nlohmann/json.hpp>

namespace velmora::server {

std::string ErrorBody(const std::string& code, const std::string& message) {
    return nlohmann::json{{"error", {{"code", code}, {"message", message}}}}.dump();
}

}  // namespace velmora::server
