#pragma once

#include <string>
#include <string_view>

namespace velmora::networking {

// White space as the services trim it: ASCII spaces, tabs and line breaks.
std::string TrimWhiteSpace(std::string_view text);
bool IsBlank(std::string_view text);
std::string ToUpperAscii(std::string_view text);

}  // namespace velmora::networking
