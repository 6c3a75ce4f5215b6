#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::engine {

// base64url (RFC 4648, section 5) without padding, as tokens carry their parts.
std::string Base64UrlEncode(std::string_view bytes);
// Only the canonical form: no padding, no foreign character, unused low bits zero;
// nullopt otherwise.
std::optional<std::string> Base64UrlDecode(std::string_view text);

// Standard base64 with padding, as HTTP Basic authentication wants it.
std::string Base64Encode(std::string_view bytes);
// Standard base64, the padding optional; nullopt for anything else.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace velmora::engine
