#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::networking {

// Decodes base64url text (RFC 4648, section 5) with or without padding; nullopt when the
// text holds a character outside the alphabet or has an impossible length.
std::optional<std::string> DecodeBase64Url(std::string_view text);

// Standard base64 with padding, as HTTP Basic authentication wants it.
std::string EncodeBase64(std::string_view bytes);

}  // namespace velmora::networking
