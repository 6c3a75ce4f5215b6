#pragma once

#include <memory>
#include <string>

#include "engine/audio/voice_audio.hpp"
#include "engine/input/input_queue.hpp"
#include "engine/time/clock.hpp"

struct SDL_Renderer;
struct SDL_Surface;

namespace velmora::engine {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// What the loop needs of a window system: events, a clock, a renderer and a screen.
class Backend {
  public:
    virtual ~Backend() = default;

    virtual const Clock& GetClock() const = 0;
    virtual SDL_Renderer* Renderer() = 0;
    virtual ScreenSize Screen() const = 0;
    // Moves the window system's events into the queue.
    virtual void PollEvents(InputQueue& queue) = 0;
    virtual void Present() = 0;
    // Whether the target still holds what was presented last, so that a frame may draw
    // only what changed. False where the back buffer is not kept between presents (an
    // accelerated window) or was lost (a software window after an expose or a resize).
    virtual bool TargetKept() const = 0;
    // Whether the screen still shows what was presented last, so that an unchanged frame
    // needs neither drawing nor presenting. False after an expose, a restore, a resize or a
    // lost render target, until the next present.
    virtual bool ShownFrameKept() const = 0;
    // Sleeps what is left of the frame for the frame-rate target (the sdl backend).
    virtual void PaceFrame(int targetFrameRate, int vsyncInterval) = 0;
    // The loop at rest: waits until an event arrives (queued for the frame), Wake is called
    // or `seconds` pass. A manual clock does not wait.
    virtual void WaitForEvents(double seconds, InputQueue& queue) = 0;
    // Thread-safe: ends the current or the next WaitForEvents.
    virtual void Wake() = 0;

    // System services that differ between a window and a test.
    virtual std::string ClipboardText() const = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual bool OpenUrl(const std::string& url) = 0;
    virtual void SetTextInputActive(bool active) = 0;
    // The microphones and speaker of voice chat: scripted ones unless the backend has devices.
    virtual std::unique_ptr<VoiceAudioDevices> CreateVoiceAudio() {
        return std::make_unique<ScriptedVoiceAudio>();
    }
};

}  // namespace velmora::engine
