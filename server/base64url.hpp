#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::server {

// URL-safe base64 without padding, as tokens use it.
std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);

// Standard base64 with padding (HTTP Basic authentication).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace velmora::server
