#pragma once

#include <spdlog/spdlog.h>

namespace velmora::engine {

// The project's logger ("velmora"), writing to standard error. Code logs through it with
// fmt-style formats: Log().warn("Reconnect attempt failed: {}", message).
spdlog::logger& Log();

}  // namespace velmora::engine
