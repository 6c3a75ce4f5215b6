/*
 * Sleeps until a due time that is carried over from one frame to the next.
 */
#include "engine/time/frame_pacer.hpp"

#include <chrono>
#include <thread>

namespace velmora::engine {

void FramePacer::Pace(const Clock& clock, int targetFrameRate) {
    if (targetFrameRate <= 0) return;
    double frame = 1.0 / targetFrameRate;
    double now = clock.Now();
    // At 50 frames per second, a due time 0.03 s ahead starts afresh from now.
    if (nextFrameAt_ <= now || nextFrameAt_ - now > frame) nextFrameAt_ = now;
    nextFrameAt_ += frame;
    double wait = nextFrameAt_ - now;
    if (wait > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace velmora::engine
