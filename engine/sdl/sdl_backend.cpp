/*
 * Opens an SDL window with a renderer and turns SDL's events into the engine's queued inputs.
 * PollEvents and WaitForEvents both hand events to Translate, which scales positions to output
 * pixels and pushes the inputs. Translate also sets targetLost_ when the drawn picture can no
 * longer be relied on, and Present clears it. A frame runs Present, if it has something to show,
 * before PaceFrame, which reads presented_ to decide whether vertical sync has already done the
 * waiting. Wake interrupts a waiting loop by pushing an event of its own, which Translate
 * swallows.
 */
#include "engine/sdl/sdl_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace velmora::engine {

namespace {

// The paste shortcut is tested before the switch because it depends on a modifier: V with Ctrl or
// the GUI key is Paste, while a plain V falls through to Other.
Key KeyFor(SDL_Keycode code, Uint16 modifiers) {
    if (code == SDLK_v && (modifiers & (KMOD_CTRL | KMOD_GUI)) != 0) return Key::Paste;
    switch (code) {
        case SDLK_PASTE:
            return Key::Paste;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        default:
            return Key::Other;
    }
}

// An OpenGL renderer whose driver draws on the CPU (Mesa's llvmpipe and softpipe).
bool RasterisesInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // The match is on the start of the name, so OpenGL ES drivers such as "opengles2" count too.
    // Other renderers are answered with false before any OpenGL call.
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::string_view(info.name).find("opengl") != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // The function is looked up at run time, so nothing here links to OpenGL. It reports on the
    // current context, so the renderer must already exist.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int glRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(glRenderer) : nullptr;
    if (!name) return false;
    const std::string_view text(reinterpret_cast<const char*>(name));
    return text.find("llvmpipe") != std::string_view::npos ||
           text.find("softpipe") != std::string_view::npos ||
           text.find("swrast") != std::string_view::npos;
}

// A desktop Linux without a GPU device node: any OpenGL there is a CPU rasteriser, known
// without loading it.
bool NoGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    // The error code keeps a missing /dev/dri from throwing: the loop then has no entries and the
    // check below decides.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        // A render node such as "renderD128" settles it; other entries, such as "card0", do not.
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    }
    return !std::filesystem::exists("/dev/nvidia0", error);
#else
    return false;
#endif
}

// The largest 9:16 window within nine tenths of the first display's usable area (the
// desktop without its panels), or 540 x 960 when SDL cannot say.
SDL_Rect FitToDisplay() {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return {0, 0, 540, 960};
    }
    // The tighter side sets the scale. A usable area of 1920 x 1080 gives min(213.3, 67.5) * 0.9 =
    // 60.75, so the window is 546 x 972 after truncation.
    const double scale = 0.9 * std::min(usable.w / 9.0, usable.h / 16.0);
    return {0, 0, std::max(90, static_cast<int>(9 * scale)),
            std::max(160, static_cast<int>(16 * scale))};
}

// Fingers get pointer ids from 1 up; the mouse is 0.
int FingerPointer(SDL_FingerID finger) {
    // The remainder keeps a non-negative finger id within 1 to 1000, clear of the mouse's 0:
    // finger 0 becomes 1 and finger 1003 becomes 4.
    return 1 + static_cast<int>(finger % 1000);
}

}  // namespace

SdlBackend::SdlBackend(const SdlWindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    }
    // A software window's surface goes to the X server as it is, not through an OpenGL
    // texture (which would load the OpenGL driver for nothing).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // A driver named through the hint is respected: it skips both the GPU device check and the
    // switch away from a CPU rasteriser.
    const bool automatic = !(chosen && *chosen);
    if (!automatic || !NoGpuDevice()) CreateWindowAndRenderer(options, SDL_RENDERER_ACCELERATED);
    if (renderer_ && automatic && RasterisesInSoftware(renderer_)) {
        // OpenGL on a CPU rasteriser: SDL's software renderer with partial redraw costs
        // less CPU per frame and leaves out the rasteriser's threads and libraries.
        SDL_DestroyRenderer(renderer_);
        // The window goes too, after its renderer, so that the software renderer starts on a fresh
        // one. CreateWindowAndRenderer makes a window only while window_ is null, hence the
        // resets.
        SDL_DestroyWindow(window_);
        renderer_ = nullptr;
        window_ = nullptr;
        CreateWindowAndRenderer(options, SDL_RENDERER_SOFTWARE);
    }
    // Reached without a renderer when the accelerated attempt was skipped or failed; after a
    // failure the window it left behind is reused.
    if (!renderer_) CreateWindowAndRenderer(options, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        throw std::runtime_error(std::string("SDL renderer: ") + SDL_GetError());
    }
    SDL_RendererInfo info;
    // Read back from the renderer rather than taken from the requested kind, because a driver hint
    // can select the software renderer. TargetKept depends on this.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    wakeEvent_ = SDL_RegisterEvents(1);
    // Keeps typed text from arriving until SetTextInputActive turns it on.
    SDL_StopTextInput();
}

// Throws when the window cannot be made, but leaves renderer_ null when the renderer cannot, so
// the constructor can try another kind.
void SdlBackend::CreateWindowAndRenderer(const SdlWindowOptions& options, std::uint32_t kind) {
    if (!window_) {
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
        // Both sides must be positive to count: 800 by 0 is fitted to the display like 0 by 0.
        const SDL_Rect size = options.width > 0 && options.height > 0
                                  ? SDL_Rect{0, 0, options.width, options.height}
                                  : FitToDisplay();
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, size.w, size.h, flags);
        if (!window_) throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
    }
    renderer_ = SDL_CreateRenderer(window_, -1, kind);
}

SdlBackend::~SdlBackend() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

ScreenSize SdlBackend::Screen() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return {width, height};
}

void SdlBackend::PollEvents(InputQueue& queue) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event, queue);
}

// Translates at most one event, leaving others queued for PollEvents. Rounding up avoids a zero
// timeout for a short wait (0.0004 s becomes 1 ms), and the one-day cap keeps the milliseconds
// within an int.
void SdlBackend::WaitForEvents(double seconds, InputQueue& queue) {
    const int milliseconds =
        static_cast<int>(std::ceil(std::clamp(seconds, 0.0, 86400.0) * 1000.0));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds)) Translate(event, queue);
}

void SdlBackend::Wake() {
    // Only the call that flips the flag pushes an event, so three calls before the loop wakes
    // queue one.
    if (wakePending_.exchange(true)) return;
    SDL_Event event{};
    event.type = wakeEvent_;
    // A failed push clears the flag, or later calls would return early with no event in the queue.
    if (SDL_PushEvent(&event) != 1) wakePending_ = false;
}

void SdlBackend::Translate(const SDL_Event& event, InputQueue& queue) {
    if (event.type == wakeEvent_) {
        // Cleared as the event is taken, so the next Wake can push again.
        wakePending_ = false;
        return;
    }
    ScreenSize screen = Screen();
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    // Mouse positions come in window points; drawing is in output pixels (high DPI).
    float toPixelsX =
        static_cast<float>(screen.width) / static_cast<float>(std::max(1, windowWidth));
    float toPixelsY =
        static_cast<float>(screen.height) / static_cast<float>(std::max(1, windowHeight));
    // With a window 540 points wide and an output of 1080 pixels, x = 100 becomes 200.
    auto mouseAt = [&](int x, int y) {
        return Vec2{static_cast<float>(x) * toPixelsX, static_cast<float>(y) * toPixelsY};
    };
    // SDL gives finger positions as fractions of the window, so 0.5 across 1080 pixels is 540.
    auto fingerAt = [&](float x, float y) {
        return Vec2{x * static_cast<float>(screen.width), y * static_cast<float>(screen.height)};
    };

    switch (event.type) {
        case SDL_QUIT: {
            RawInput quit;
            quit.kind = RawInput::Kind::Quit;
            queue.Push(std::move(quit));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events too; skip their mouse copies.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            queue.PushPointer(
                event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up,
                mouseAt(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            queue.PushPointer(PointerAction::Move, mouseAt(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0;
            int y = 0;
            // The wheel input is placed at the mouse's last known position; its deltas stay in
            // wheel steps, unscaled.
            SDL_GetMouseState(&x, &y);
            queue.PushPointer(
                PointerAction::Wheel, mouseAt(x, y), 0,
                {static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            PointerAction action = event.type == SDL_FINGERDOWN ? PointerAction::Down
                                   : event.type == SDL_FINGERUP ? PointerAction::Up
                                                                : PointerAction::Move;
            queue.PushPointer(action, fingerAt(event.tfinger.x, event.tfinger.y),
                              FingerPointer(event.tfinger.fingerId));
            break;
        }
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND: {
            RawInput change;
            change.kind = event.type == SDL_APP_DIDENTERBACKGROUND ? RawInput::Kind::Pause
                                                                   : RawInput::Kind::Resume;
            queue.Push(std::move(change));
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_RESIZED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED) {
                targetLost_ = true;
            }
            // A restore does two things: it marks the picture lost above and queues Resume here.
            // Minimising queues Pause alone.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED) {
                RawInput change;
                change.kind = event.window.event == SDL_WINDOWEVENT_MINIMIZED
                                  ? RawInput::Kind::Pause
                                  : RawInput::Kind::Resume;
                queue.Push(std::move(change));
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            targetLost_ = true;
            break;
        case SDL_KEYDOWN: {
            RawInput key;
            key.kind = RawInput::Kind::KeyDown;
            // Auto-repeats are not filtered, so a held Backspace keeps sending inputs. A typed
            // letter arrives as Other here and, with text input on, also as Text below.
            key.key = KeyFor(event.key.keysym.sym, event.key.keysym.mod);
            queue.Push(std::move(key));
            break;
        }
        case SDL_TEXTINPUT: {
            RawInput text;
            text.kind = RawInput::Kind::Text;
            text.text = event.text.text;
            queue.Push(std::move(text));
            break;
        }
        default:
            break;
    }
}

void SdlBackend::Present() {
    SDL_RenderPresent(renderer_);
    targetLost_ = false;
    presented_ = true;
}

void SdlBackend::PaceFrame(int targetFrameRate, int vsyncInterval) {
    // vsyncInterval_ starts at -1, so a first call with 0 or more applies the setting. Later calls
    // reach SDL only on a change, and an interval above 1 acts as 1.
    if (vsyncInterval != vsyncInterval_) {
        vsyncInterval_ = vsyncInterval;
        SDL_RenderSetVSync(renderer_, vsyncInterval > 0 ? 1 : 0);
    }
    // With vertical sync on, a presented frame has already waited for the display; pacing it again
    // would add a second delay.
    if (vsyncInterval <= 0 || !presented_) pacer_.Pace(clock_, targetFrameRate);
    presented_ = false;
}

std::string SdlBackend::ClipboardText() const {
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    // SDL allocates the text and the caller must free it, so it is copied first. A null result
    // reads as an empty string.
    SDL_free(text);
    return copy;
}

void SdlBackend::SetClipboardText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

bool SdlBackend::OpenUrl(const std::string& url) {
    // True means SDL passed the request on, not that a page opened.
    return SDL_OpenURL(url.c_str()) == 0;
}

void SdlBackend::SetTextInputActive(bool active) {
    if (active) {
        // On phones this can also bring up the on-screen keyboard.
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace velmora::engine
