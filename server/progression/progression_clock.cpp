/*
 * Reopens the clock file at each call, so a failed or non-numeric read affects only that one call.
 */
#include "server/progression/progression_clock.hpp"

#include <fstream>

#include "server/common/unix_time.hpp"

namespace velmora::server {

std::int64_t ProgressionClock::Now() const {
    if (testFile_.empty()) return UnixNow();
    std::ifstream in(testFile_);
    std::int64_t now = 0;
    if (in >> now) return now;
    return UnixNow();
}

}  // namespace velmora::server
