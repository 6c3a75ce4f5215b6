#pragma once

#include <cstdint>
#include <filesystem>

namespace velmora::server {

// The time progression runs on: days, streaks, chest waits, the season and the events.
// It is the system clock, unless the test hook names a clock file; then it is the Unix
// time written in that file (whole seconds, UTC), read at every call, so that a test moves
// a running server through days without sleeping. A missing or unreadable file falls back
// to the system clock.
class ProgressionClock {
  public:
    ProgressionClock() = default;
    explicit ProgressionClock(std::filesystem::path testFile) : testFile_(std::move(testFile)) {}

    std::int64_t Now() const;

  private:
    std::filesystem::path testFile_;
};

}  // namespace velmora::server
