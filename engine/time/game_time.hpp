#pragma once

#include <cstdint>

namespace velmora::engine {

// The loop's two clocks. Real time follows the backend's clock. Game time advances by the
// real delta times the time scale, and stands still while paused or at scale 0.
class Time {
  public:
    double GameTime() const { return gameTime_; }
    double RealTime() const { return realTime_; }
    float GameDelta() const { return gameDelta_; }
    float RealDelta() const { return realDelta_; }
    std::uint64_t FrameCount() const { return frame_; }

    float TimeScale() const { return scale_; }
    void SetTimeScale(float scale) { scale_ = scale < 0 ? 0 : scale; }
    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

    // Starts a frame at the given real time.
    void BeginFrame(double realNow);

  private:
    double gameTime_ = 0;
    double realTime_ = 0;
    float gameDelta_ = 0;
    float realDelta_ = 0;
    float scale_ = 1;
    bool paused_ = false;
    bool started_ = false;
    std::uint64_t frame_ = 0;
};

}  // namespace velmora::engine
