#pragma once

#include <array>

#include "engine/tasks/task.hpp"

namespace velmora::bootstrap {

// After PLAY OFFLINE: the start is tried again in the background, with the same gates, so
// that a server that comes up later opens online play without a restart. Attempts come
// after these waits (seconds on the engine's clock), then at the last one for good; they
// are made only while the lobby shows, so that nothing from the network breaks into a
// match on the device. A server that answers opens the lobby's online play; one that refuses
// the start (maintenance, a client too old) shows the start's blocking overlay.
inline constexpr std::array<double, 5> kBackgroundStartWaits{2, 4, 8, 15, 30};

// Owned by the engine: it outlives the scene that starts it. Ends once the server answered.
engine::Task<> RetryStartInBackgroundAsync();

}  // namespace velmora::bootstrap
