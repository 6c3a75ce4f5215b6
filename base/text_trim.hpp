#pragma once

#include <string_view>

namespace velmora::engine {

// White space as the client and the server trim it: ASCII spaces, tabs and line breaks.
std::string_view TrimWhiteSpace(std::string_view text);
bool IsBlank(std::string_view text);

}  // namespace velmora::engine
