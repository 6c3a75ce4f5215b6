/*
 * Reads the system clock in whole seconds, so the result can jump when the clock is set.
 */
#pragma once

#include <chrono>
#include <cstdint>

namespace velmora::server {

inline std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace velmora::server
