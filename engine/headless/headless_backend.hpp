#pragma once

#include <string>
#include <vector>

#include "engine/backend.hpp"
#include "engine/math.hpp"

namespace velmora::engine {

// No window: drawing goes to a software surface, time comes from a manual clock that the
// test advances, and input is whatever the test injects.
class HeadlessBackend final : public Backend {
  public:
    HeadlessBackend(int width, int height);
    ~HeadlessBackend() override;

    ManualClock& Clock() { return clock_; }
    const velmora::engine::Clock& GetClock() const override { return clock_; }
    SDL_Renderer* Renderer() override { return renderer_; }
    ScreenSize Screen() const override { return {width_, height_}; }
    void PollEvents(InputQueue&) override {}
    void Present() override {}
    void PaceFrame(int, int) override {}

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
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string clipboard_;
    bool textInputActive_ = false;
};

}  // namespace velmora::engine
