#pragma once

namespace velmora::core {

// The countdown of a human turn in a match on the device, on the driver's clock (seconds).
// It stands still while paused, so that a player behind a dialog keeps the time they had; a
// turn that starts while paused waits with its whole time.
class TurnClock {
  public:
    void Start(double now, double seconds);
    void Pause(double now);
    void Resume(double now);

    bool Paused() const { return paused_; }
    // Seconds left, never below 0.
    double Remaining(double now) const;
    // The moment the turn runs out, were the clock to run from `now` on.
    double Deadline(double now) const { return now + Remaining(now); }

  private:
    double deadline_ = 0;
    double pausedRemaining_ = 0;
    bool paused_ = false;
};

}  // namespace velmora::core
