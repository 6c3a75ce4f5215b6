/*
 * Counts down to a deadline while running and holds a stored remainder while paused.
 */
#include "core/turn_clock.hpp"

#include <algorithm>

namespace velmora::core {

void TurnClock::Start(double now, double seconds) {
    deadline_ = now + seconds;
    pausedRemaining_ = seconds;
}

void TurnClock::Pause(double now) {
    if (paused_) return;
    pausedRemaining_ = Remaining(now);
    paused_ = true;
}

void TurnClock::Resume(double now) {
    if (!paused_) return;
    // Paused at 12 with deadline 20, 8 seconds remain; resuming at 30 sets the deadline to 38.
    deadline_ = now + pausedRemaining_;
    paused_ = false;
}

double TurnClock::Remaining(double now) const {
    return std::max(0.0, paused_ ? pausedRemaining_ : deadline_ - now);
}

}  // namespace velmora::core
