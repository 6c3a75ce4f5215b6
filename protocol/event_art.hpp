#pragma once

#include <string>
#include <string_view>

namespace velmora::networking {

// The address of an event's picture in its content pack: "event/<key>.png", where the key is
// the title's ASCII letters and digits in lower case, every other run of characters one "_"
// ("Winter Rush" gives "event/winter_rush.png"). The pack generator draws the picture there
// and the events panel loads it from there, so the title that the server reports is enough.
// Empty when the title has no letter or digit.
std::string EventArtAddress(std::string_view title);

}  // namespace velmora::networking
