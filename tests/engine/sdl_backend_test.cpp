/*
 * Feeds made-up SDL events to the backend and checks what comes out as input. Push puts an event
 * into SDL's own queue and Poll makes the backend translate what waits there, so a test pushes
 * first and polls after. The last test instead follows whether the window still holds its
 * presented picture, which Present sets and some window events clear.
 */
#include "engine/sdl/sdl_backend.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace velmora::engine {
namespace {

// Runs on the dummy video driver that velmora_test sets.
class SdlBackendTest : public ::testing::Test {
  protected:
    // Uses a fresh queue for each call, so the result holds only what this poll delivered.
    std::vector<RawInput> Poll() {
        InputQueue queue;
        backend.PollEvents(queue);
        std::vector<RawInput> events;
        queue.Take(events);
        return events;
    }
    // SDL copies the event into its queue, so a local may be passed. A result of 1 means it was
    // queued, 0 that a filter dropped it.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

    SdlBackend backend{
        SdlWindowOptions{.title = "test", .width = 200, .height = 400, .resizable = false}};
};

// Mouse positions come in window units and are scaled by the pixel width over the window's 200,
// while finger positions are fractions of the window and are multiplied by its size in pixels.
// Finger ids are shifted by one, 7 becoming 8, because pointer 0 is the mouse.
TEST_F(SdlBackendTest, MouseAndFingersBecomePointersInPixels) {
    ScreenSize screen = backend.Screen();
    ASSERT_GT(screen.width, 0);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    Push(down);
    SDL_Event copyOfTouch = down;
    copyOfTouch.button.which = SDL_TOUCH_MOUSEID;  // the mouse copy of a touch is dropped
    Push(copyOfTouch);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Push(finger);

    auto events = Poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].action, PointerAction::Down);
    EXPECT_EQ(events[0].pointerId, 0);
    EXPECT_FLOAT_EQ(events[0].position.x, 10.0f * static_cast<float>(screen.width) / 200.0f);
    EXPECT_EQ(events[1].pointerId, 8);
    EXPECT_FLOAT_EQ(events[1].position.x, 0.5f * static_cast<float>(screen.width));
    EXPECT_FLOAT_EQ(events[1].position.y, 0.25f * static_cast<float>(screen.height));
}

TEST_F(SdlBackendTest, KeysTextMinimisingAndClosingArriveAsInput) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    Push(key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "ç", sizeof(text.text.text));
    Push(text);
    SDL_Event minimised{};
    minimised.type = SDL_WINDOWEVENT;
    minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(minimised);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);

    std::vector<RawInput::Kind> kinds;
    std::string typed;
    // Starts as a value that the backspace event has to replace.
    Key pressed = Key::Other;
    for (const RawInput& input : Poll()) {
        kinds.push_back(input.kind);
        if (input.kind == RawInput::Kind::Text) typed = input.text;
        if (input.kind == RawInput::Kind::KeyDown) pressed = input.key;
    }
    EXPECT_EQ(kinds, (std::vector<RawInput::Kind>{RawInput::Kind::KeyDown, RawInput::Kind::Text,
                                                  RawInput::Kind::Pause, RawInput::Kind::Quit}));
    EXPECT_EQ(pressed, Key::Backspace);
    EXPECT_EQ(typed, "ç");
}

// Ctrl+V, Cmd+V and the paste key are the platform's paste; V alone is not.
TEST_F(SdlBackendTest, PasteChordsArriveAsThePasteKey) {
    struct Case {
        SDL_Keycode code;
        Uint16 modifiers;
        Key key;
    };
    // KMOD_CTRL and KMOD_GUI each cover a left and a right bit. These cases set a single one, so a
    // comparison with the whole mask would miss them.
    const Case cases[] = {{SDLK_v, KMOD_LCTRL, Key::Paste},
                          {SDLK_v, KMOD_RGUI, Key::Paste},
                          {SDLK_PASTE, KMOD_NONE, Key::Paste},
                          {SDLK_v, KMOD_NONE, Key::Other}};
    for (const Case& c : cases) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = c.code;
        key.key.keysym.mod = c.modifiers;
        Push(key);
        const auto events = Poll();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].key, c.key) << c.code << " " << c.modifiers;
    }
}

TEST_F(SdlBackendTest, ASoftwareWindowKeepsItsPixelsUntilExposedOrResized) {
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(backend.Renderer(), &info), 0);
    // An accelerated back buffer is never kept; the dummy driver gives the software one.
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    EXPECT_FALSE(backend.TargetKept()) << "nothing presented yet";
    backend.Present();
    // On an accelerated renderer software is false, and the same lines then expect the picture not
    // to count as kept.
    EXPECT_EQ(backend.TargetKept(), software);
    for (SDL_WindowEventID lost : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(lost);
        Push(event);
        // The event takes effect only while it is polled; the returned list isn't needed.
        Poll();
        EXPECT_FALSE(backend.TargetKept()) << int{lost};
        backend.Present();
        EXPECT_EQ(backend.TargetKept(), software) << int{lost};
    }
}

}  // namespace
}  // namespace velmora::engine
