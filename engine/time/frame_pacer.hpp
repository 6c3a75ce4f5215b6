#pragma once

#include "engine/time/clock.hpp"

namespace velmora::engine {

// Sleeps what is left of each frame so the loop runs at the frame-rate target; a loop
// that fell behind starts counting afresh instead of rushing to catch up.
class FramePacer {
  public:
    void Pace(const Clock& clock, int targetFrameRate);

  private:
    double nextFrameAt_ = 0;
};

}  // namespace velmora::engine
