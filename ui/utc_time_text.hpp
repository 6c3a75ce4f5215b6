#pragma once

#include <cstdint>
#include <string>

namespace velmora::ui {

// A moment as "yyyy-MM-dd HH:mm UTC" (the localised "time.utc" form); "" when the moment
// cannot be written.
std::string FormatUtc(std::int64_t unix);

}  // namespace velmora::ui
