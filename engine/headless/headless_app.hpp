#pragma once

#include <functional>

#include "engine/engine.hpp"
#include "engine/headless/headless_backend.hpp"
#include "engine/input/pointer_input.hpp"

namespace velmora::engine {

// An engine on the headless backend, for tests and scripted runs: each Frame advances
// the manual clock and runs one loop iteration.
class HeadlessApp {
  public:
    static constexpr double DefaultFrameSeconds = 1.0 / 60.0;

    explicit HeadlessApp(int width = 1080, int height = 1920, EngineOptions options = {});

    Engine& GetEngine() { return engine_; }
    HeadlessBackend& Backend() { return backend_; }
    ManualClock& Clock() { return backend_.Clock(); }
    PointerInput& Input() { return engine_.GetInput(); }

    void Frame(double seconds = DefaultFrameSeconds);
    void Frames(int count, double secondsEach = DefaultFrameSeconds);
    // Frames of `step` real seconds until `seconds` have passed.
    void RunFor(double seconds, double step = DefaultFrameSeconds);
    // Frames until the condition holds; false if it still fails after `maxFrames`.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 600,
                  double step = DefaultFrameSeconds);

    Color PixelAt(int x, int y) const { return backend_.PixelAt(x, y); }

  private:
    static std::unique_ptr<HeadlessBackend> MakeBackend(int width, int height,
                                                        HeadlessBackend*& out);

    HeadlessBackend* backendPtr_ = nullptr;
    Engine engine_;
    HeadlessBackend& backend_;
};

}  // namespace velmora::engine
