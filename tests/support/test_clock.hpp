#pragma once

#include <cstdint>

namespace velmora::testing {

// The moment progression stands at in a test's server when the test sets no clock of its
// own: 2026-12-21 12:00 UTC, in the shipped season and in "Winter Rush", an even day (its
// missions are play_3, win_1 and capture_5). Whatever today is, such a server sees that day.
inline constexpr std::int64_t kTestProgressionMoment = 1797854400;

}  // namespace velmora::testing
