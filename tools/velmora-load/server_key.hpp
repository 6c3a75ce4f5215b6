#pragma once

#include <string>

namespace velmora::load {

// The Authorization header that carries the server key: HTTP Basic with the key
// as user name and an empty password.
std::string ServerKeyAuthorization(const std::string& serverKey);

}  // namespace velmora::load
