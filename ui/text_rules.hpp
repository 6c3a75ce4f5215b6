#pragma once

#include <string>
#include <string_view>

#include "base/text_trim.hpp"

namespace velmora::networking {

using engine::IsBlank;
// engine::TrimWhiteSpace, as a string of its own.
std::string TrimWhiteSpace(std::string_view text);
std::string ToUpperAscii(std::string_view text);
// The name a player is shown by: the display name, else the user name.
std::string ShownName(std::string_view displayName, std::string_view username);

}  // namespace velmora::networking
