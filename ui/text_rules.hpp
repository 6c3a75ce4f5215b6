#pragma once

#include <string>
#include <string_view>

#include "engine/base/text_trim.hpp"

namespace velmora::networking {

using engine::IsBlank;
// engine::TrimWhiteSpace, as a string of its own.
std::string TrimWhiteSpace(std::string_view text);
std::string ToUpperAscii(std::string_view text);

}  // namespace velmora::networking
