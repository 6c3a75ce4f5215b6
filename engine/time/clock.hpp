#pragma once

#include <chrono>

namespace velmora::engine {

// The source of real time, in seconds from an arbitrary start.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

class SteadyClock final : public Clock {
  public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Real time that moves only when a test advances it.
class ManualClock final : public Clock {
  public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

  private:
    double now_ = 0;
};

}  // namespace velmora::engine
