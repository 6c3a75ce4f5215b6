/*
 * Drives an engine on a software backend by hand. Stepping goes through Frame, which moves the
 * manual clock and then runs one engine iteration; the other run methods only decide how often and
 * with what step to call it.
 */
#include "engine/headless/headless_app.hpp"

namespace velmora::engine {

std::unique_ptr<HeadlessBackend> HeadlessApp::MakeBackend(int width, int height,
                                                          HeadlessBackend*& out) {
    auto backend = std::make_unique<HeadlessBackend>(width, height);
    // The engine takes ownership, so the typed pointer is kept aside before the unique_ptr is
    // handed over.
    out = backend.get();
    return backend;
}

// Relies on declaration order: backendPtr_ is set to null, MakeBackend fills it while engine_ is
// being built, and only then is backend_ bound through it. Declaring backend_ before engine_ would
// dereference null.
HeadlessApp::HeadlessApp(int width, int height, EngineOptions options)
    : engine_(MakeBackend(width, height, backendPtr_), std::move(options)),
      backend_(*backendPtr_) {}

void HeadlessApp::Frame(double seconds) {
    // The clock moves first so that this frame already sees the new time.
    backend_.Clock().Advance(seconds);
    engine_.RunFrame();
}

void HeadlessApp::Frames(int count, double secondsEach) {
    for (int i = 0; i < count; ++i) Frame(secondsEach);
}

void HeadlessApp::RunFor(double seconds, double step) {
    double done = 0;
    // The tolerance stops rounding in the sum from adding a sliver of a frame. The last step is
    // cut to fit: 0.05 s in steps of 0.02 runs 0.02, 0.02 and 0.01. The step must be above zero or
    // the loop makes no progress.
    while (done + 1e-9 < seconds) {
        double next = std::min(step, seconds - done);
        Frame(next);
        done += next;
    }
}

bool HeadlessApp::RunUntil(const std::function<bool()>& condition, int maxFrames, double step) {
    for (int i = 0; i < maxFrames; ++i) {
        // Tested before each frame, so a condition that already holds runs none; the check after
        // the loop covers the last frame.
        if (condition()) return true;
        Frame(step);
    }
    return condition();
}

}  // namespace velmora::engine
