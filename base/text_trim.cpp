/*
 * Trims and tests text against one fixed ASCII set; the result is a view into the caller's
 * characters, which must outlive it.
 */
#include "base/text_trim.hpp"

namespace velmora::engine {

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

}  // namespace

std::string_view TrimWhiteSpace(std::string_view text) {
    const auto first = text.find_first_not_of(kWhiteSpace);
    // Empty or blank text ends here, so the search from the end always finds a character.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(kWhiteSpace) == std::string_view::npos;
}

}  // namespace velmora::engine
