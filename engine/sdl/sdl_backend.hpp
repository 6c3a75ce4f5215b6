#pragma once

#include <string>

#include "engine/backend.hpp"
#include "engine/time/frame_pacer.hpp"

struct SDL_Window;

namespace velmora::engine {

struct SdlWindowOptions {
    std::string title = "Velmora";
    int width = 540;
    int height = 960;
    bool resizable = true;
};

// A real window: SDL2 video with its renderer (accelerated when available, else the
// software one), mouse, touch and keyboard input, the system clipboard and URL handler,
// and frame pacing for the frame-rate target when vertical sync is off.
class SdlBackend final : public Backend {
  public:
    explicit SdlBackend(const SdlWindowOptions& options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const Clock& GetClock() const override { return clock_; }
    SDL_Renderer* Renderer() override { return renderer_; }
    ScreenSize Screen() const override;
    void PollEvents(InputQueue& queue) override;
    void Present() override;
    bool TargetKept() const override { return software_ && !targetLost_; }
    void PaceFrame(int targetFrameRate, int vsyncInterval) override;

    std::string ClipboardText() const override;
    void SetClipboardText(const std::string& text) override;
    bool OpenUrl(const std::string& url) override;
    void SetTextInputActive(bool active) override;

  private:
    SteadyClock clock_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int vsyncInterval_ = -1;
    // The software renderer draws into the window's surface, which lasts until the window
    // is exposed or resized; accelerated back buffers are undefined after each present.
    bool software_ = false;
    bool targetLost_ = true;
    FramePacer pacer_;
};

}  // namespace velmora::engine
