#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/backend.hpp"
#include "engine/time/frame_pacer.hpp"

struct SDL_Window;
union SDL_Event;

namespace velmora::engine {

struct SdlWindowOptions {
    std::string title = "Velmora";
    // The window's size in points; 0 by 0 fits a 9:16 window to the display's usable area.
    int width = 0;
    int height = 0;
    bool resizable = true;
};

// A real window: SDL2 video with its renderer (accelerated when available, else the
// software one, which is also taken over OpenGL drawn by a CPU rasteriser), mouse, touch and
// keyboard input, the system clipboard and URL handler, and frame pacing for the frame-rate target
// when vertical sync is off.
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
    bool ShownFrameKept() const override { return !targetLost_; }
    void PaceFrame(int targetFrameRate, int vsyncInterval) override;
    void WaitForEvents(double seconds, InputQueue& queue) override;
    void Wake() override;

    std::string ClipboardText() const override;
    void SetClipboardText(const std::string& text) override;
    bool OpenUrl(const std::string& url) override;
    void SetTextInputActive(bool active) override;
    std::unique_ptr<VoiceAudioDevices> CreateVoiceAudio() override { return MakeSdlVoiceAudio(); }

  private:
    void CreateWindowAndRenderer(const SdlWindowOptions& options, std::uint32_t kind);
    void Translate(const SDL_Event& event, InputQueue& queue);

    SteadyClock clock_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int vsyncInterval_ = -1;
    // The software renderer draws into the window's surface, which lasts until the window
    // is exposed or resized; accelerated back buffers are undefined after each present.
    bool software_ = false;
    bool targetLost_ = true;
    // A frame that presents nothing has no vertical sync to wait for: the pacer takes over.
    bool presented_ = false;
    // The event that Wake pushes, at most one in the queue at a time.
    std::uint32_t wakeEvent_ = 0;
    std::atomic<bool> wakePending_{false};
    FramePacer pacer_;
};

}  // namespace velmora::engine
