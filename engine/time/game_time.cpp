/*
 * Turns successive readings of real time into the real and game deltas of a frame.
 */
#include "engine/time/game_time.hpp"

namespace velmora::engine {

void Time::BeginFrame(double realNow) {
    // The first frame and a reading that steps back both give 0.
    double realDelta = started_ && realNow > realTime_ ? realNow - realTime_ : 0.0;
    started_ = true;
    realTime_ = realNow > realTime_ ? realNow : realTime_;
    realDelta_ = static_cast<float>(realDelta);
    double gameDelta = paused_ ? 0.0 : realDelta * scale_;
    gameDelta_ = static_cast<float>(gameDelta);
    gameTime_ += gameDelta;
    ++frame_;
}

}  // namespace velmora::engine
