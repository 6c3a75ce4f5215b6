/*
 * Builds the Basic credentials by encoding the key followed by a colon.
 */
#include "tools/velmora-load/server_key.hpp"

#include "base/base64.hpp"

namespace velmora::load {

std::string ServerKeyAuthorization(const std::string& serverKey) {
    return "Basic " + engine::Base64Encode(serverKey + ":");
}

}  // namespace velmora::load
