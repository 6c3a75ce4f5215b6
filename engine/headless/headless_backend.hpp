#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/backend.hpp"
#include "engine/math.hpp"
#include "engine/time/frame_pacer.hpp"

namespace velmora::engine {

enum class HeadlessClock { Manual, Real };

// No window: drawing goes to a software surface and input is whatever is injected. Time
// comes from a manual clock that a test advances, or, for scripted runs of the app, from
// the real clock with frames paced to the frame-rate target.
class HeadlessBackend final : public Backend {
  public:
    HeadlessBackend(int width, int height, HeadlessClock clock = HeadlessClock::Manual);
    ~HeadlessBackend() override;

    ManualClock& Clock() { return clock_; }
    const velmora::engine::Clock& GetClock() const override;
    SDL_Renderer* Renderer() override { return renderer_; }
    ScreenSize Screen() const override { return {width_, height_}; }
    void PollEvents(InputQueue&) override {}
    void Present() override {}
    bool TargetKept() const override { return true; }
    bool ShownFrameKept() const override { return true; }
    void PaceFrame(int targetFrameRate, int vsyncInterval) override;
    // With the manual clock it returns at once: tests advance time themselves.
    void WaitForEvents(double seconds, InputQueue& queue) override;
    void Wake() override;

    std::string ClipboardText() const override { return clipboard_; }
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    bool OpenUrl(const std::string&) override { return true; }
    void SetTextInputActive(bool active) override { textInputActive_ = active; }
    bool TextInputActive() const { return textInputActive_; }

    // The colour of a drawn pixel (screen coordinates, y down).
    Color PixelAt(int x, int y) const;

  private:
    int width_;
    int height_;
    ManualClock clock_;
    SteadyClock realClock_;
    bool realTime_;
    FramePacer pacer_;
    std::mutex wakeMutex_;
    std::condition_variable woken_;
    bool wakePending_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string clipboard_;
    bool textInputActive_ = false;
};

}  // namespace velmora::engine
